// Runs one of the uninstaller's self-checks over a fixture home and system
// root, in a process with no display, for the checks' tests.
//   uninstaller_check_driver HOME ROOT orphans
//   uninstaller_check_driver HOME ROOT leftovers ID NAME
// ID and NAME are taken as their bytes.
#include "Locations.h"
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
    else
        return 2;
    return 0;
}
