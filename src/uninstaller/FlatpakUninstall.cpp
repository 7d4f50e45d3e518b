#include "FlatpakUninstall.h"

#include "Process.h"

namespace FlatpakUninstall {

QStringList arguments(const InstalledApp &app)
{
    return {QStringLiteral("uninstall"), QStringLiteral("--noninteractive"),
            app.systemWide ? QStringLiteral("--system") : QStringLiteral("--user"), app.bundleID};
}

Outcome run(const InstalledApp &app)
{
    Process::Options options;
    options.timeout = timeout;
    options.maxOutput = 64 * 1024;
    const Process::Result result = Process::run(QStringLiteral("flatpak"), arguments(app), options);
    if (!result.started)
        return Outcome::Missing;
    if (result.timedOut)
        return Outcome::TimedOut;
    return result.exitCode == 0 ? Outcome::Done : Outcome::Failed;
}

QString text(Outcome outcome)
{
    switch (outcome) {
    case Outcome::Done: return {};
    case Outcome::Missing: return QStringLiteral("o flatpak não está instalado neste computador");
    case Outcome::Failed: return QStringLiteral("o Flatpak não removeu o app (a senha não foi dada ou ele falhou)");
    case Outcome::TimedOut: return QStringLiteral("o Flatpak não terminou em 5 minutos");
    }
    return {};
}

} // namespace FlatpakUninstall
