// Runs one of the uninstaller's self-checks over a fixture home and system
// root, in a process with no display, for the checks' tests.
//   uninstaller_check_driver HOME ROOT orphans
//   uninstaller_check_driver HOME ROOT leftovers ID NAME
//   uninstaller_check_driver HOME ROOT move PATH
//   uninstaller_check_driver HOME ROOT apps
// ID, NAME and PATH are taken as their bytes. "apps" prints each installed
// application's name and why the move would leave it. "move" moves PATH as the
// uninstall moves an item, found in its folder, with a password step that
// prints "asked" and is dismissed; it prints the item's outcome and why.
#include "AppScanner.h"
#include "Locations.h"
#include "TrashJob.h"
#include "UninstallerChecks.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    Locations::setHome(args[0]);
    Locations::setSystemRoot(args[1]);
    QFile out;
    if (!out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 2;
    if (args[2] == QLatin1String("orphans"))
        UninstallerChecks::checkOrphans(out);
    else if (args[2] == QLatin1String("leftovers") && argc >= 6)
        UninstallerChecks::checkLeftovers(argv[4], argv[5], out);
    else if (args[2] == QLatin1String("apps")) {
        for (const InstalledApp &app : AppScanner::installedApps())
            out.write(app.name.toUtf8() + " | " + app.heldWhy.toUtf8() + '\n');
    } else if (args[2] == QLatin1String("move") && argc >= 5) {
        const QByteArray path = argv[4];
        TrashJob::Plan plan;
        plan.admin = true;
        plan.candidates.append({path.left(path.lastIndexOf('/')), path, false, {}, std::nullopt});
        Trash::Movers movers;
        movers.admin = [&out](const QByteArray &) {
            out.write("asked\n");
            return Trash::AdminRun{126, {}};
        };
        for (const TrashJob::Item &item : TrashJob::run(plan, movers).items)
            out.write(QByteArray::number(int(item.outcome)) + ' ' + item.refusal.toUtf8() + '\n');
    }
    else
        return 2;
    return 0;
}
