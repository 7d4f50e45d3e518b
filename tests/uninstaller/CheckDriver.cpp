// Runs one of the uninstaller's self-checks over a fixture home and system
// root, in a process with no display, for the checks' tests.
//   uninstaller_check_driver HOME ROOT orphans
//   uninstaller_check_driver HOME ROOT leftovers ID NAME
#include "Locations.h"
#include "UninstallerChecks.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 3)
        return 2;
    Locations::setHome(args[0]);
    Locations::setSystemRoot(args[1]);
    QTextStream out(stdout);
    if (args[2] == QLatin1String("orphans"))
        UninstallerChecks::checkOrphans(out);
    else if (args[2] == QLatin1String("leftovers") && args.size() >= 5)
        UninstallerChecks::checkLeftovers(args[3], args[4], out);
    else
        return 2;
    return 0;
}
