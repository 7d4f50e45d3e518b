/*
 * Asks systemctl to switch a user's unit off and turns each way this can fail into a sentence for
 * a page. For a unit whose file was moved, it first looks for a file that still loads under the
 * name, and runs nothing when there is one.
 */
#include "UserUnits.h"

#include "Locations.h"
#include "SystemdUnits.h"

namespace UserUnits {

std::optional<QString> switchOff(const QString &name, const Process::Runner &run)
{
    if (!SystemdUnits::isUnitName(name))
        return QStringLiteral("o nome não é o de um serviço");
    const QString systemctl = Locations::system(QStringLiteral("/usr/bin/systemctl"));
    const QStringList arguments{QStringLiteral("--user"), QStringLiteral("disable"), QStringLiteral("--now"),
                                QStringLiteral("--"), name};
    // Long enough for a service that takes its time to stop; a tool that
    // hangs is ended with its children.
    const Process::Result result = run ? run(systemctl, arguments)
                                       : Process::run(systemctl, arguments, {.timeout = std::chrono::minutes(2)});
    // The exit code is looked at last: it tells something only of a tool that started and ended by
    // itself.
    if (!result.started)
        return QStringLiteral("o systemctl não abriu");
    if (result.timedOut)
        return QStringLiteral("o systemctl não respondeu a tempo");
    if (result.exitCode != 0)
        return QStringLiteral("o systemctl falhou");
    return std::nullopt;
}

Moved switchOffMoved(const QString &name, const Process::Runner &run)
{
    // Checked before switchOff, which would report such a name as a failure; here it is an empty
    // result.
    if (!SystemdUnits::isUnitName(name))
        return {};
    if (std::optional<QByteArray> loaded = SystemdUnits::loadedFile(SystemdUnits::userFolders(), name))
        return {std::move(loaded), std::nullopt};
    return {std::nullopt, switchOff(name, run)};
}

} // namespace UserUnits
