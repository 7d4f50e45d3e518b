/*
 * Removes a Flatpak application by running the flatpak program, then looks at the disk to see what
 * really happened. run refuses a malformed id first, builds the command line with arguments, and
 * combines the exit status with stillInstalled into an Outcome. text and note turn that outcome
 * into Portuguese wording, the first with Flatpak's own last line where there is one, the second
 * without it.
 */
#include "FlatpakUninstall.h"

#include "FlatpakId.h"
#include "OutsideText.h"
#include "Process.h"

#include <QFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace FlatpakUninstall {

namespace {

// The last line Flatpak printed that says something, short enough for a
// sentence; its progress lines come first.
QString lastWords(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (auto it = lines.crbegin(); it != lines.crend(); ++it) {
        const QString line = QString::fromUtf8(it->trimmed()).simplified();
        if (line.isEmpty())
            continue;
        constexpr qsizetype most = 200;
        // At most 200 characters come out: a line of 201 keeps its first 199 and gains the
        // ellipsis.
        return line.size() > most ? line.left(most - 1) + QStringLiteral("…") : line;
    }
    return {};
}

} // namespace

QStringList arguments(const InstalledApp &app)
{
    // The "--" ends the options, so what follows is read as a ref. The installation is named
    // because the same id may be in both the user's and the machine's.
    return {QStringLiteral("uninstall"), QStringLiteral("--noninteractive"),
            app.systemWide ? QStringLiteral("--system") : QStringLiteral("--user"), QStringLiteral("--"), app.bundleID};
}

bool found()
{
    // As run() starts it: looked up on the PATH.
    return !QStandardPaths::findExecutable(QStringLiteral("flatpak")).isEmpty();
}

bool stillInstalled(const InstalledApp &app)
{
    // Flatpak's own links lead to the active deploy's metadata.
    struct stat st;
    // ::stat follows links, so a link left behind without its target counts as not installed.
    return ::stat(QFile::encodeName(app.url + QStringLiteral("/current/active/metadata")).constData(), &st) == 0;
}

Result run(const InstalledApp &app, std::chrono::milliseconds limit)
{
    // Checked before a process is started; the id travels in words so that text can quote it.
    if (!FlatpakId::valid(app.bundleID))
        return {Outcome::NotAnId, app.bundleID};
    Process::Options options;
    options.timeout = limit;
    options.maxOutput = 64 * 1024;
    options.keepErrors = true;
    // Flatpak says why it failed last.
    options.keepLast = true;
    // The order of the checks below matters: a process that did not start, or was ended at the
    // limit, has no exit status worth judging.
    const Process::Result result = Process::run(QStringLiteral("flatpak"), arguments(app), options);
    if (!result.started)
        return {Outcome::Missing};
    if (result.timedOut)
        return {Outcome::TimedOut};
    // A failure is not taken for the application kept: Flatpak may fail on
    // a related ref after removing it.
    const QString output = QString::fromUtf8(result.output).trimmed();
    // Exit status 1 with the metadata still there is Failed, and with it gone FailedRemoved.
    if (result.exitCode != 0)
        return {stillInstalled(app) ? Outcome::Failed : Outcome::FailedRemoved, lastWords(result.output), output};
    // Its exit status alone is not taken for the application gone.
    if (stillInstalled(app))
        return {Outcome::StillInstalled, lastWords(result.output), output};
    return {Outcome::Done};
}

QString text(const Result &result)
{
    // Empty when Flatpak said nothing, so the cases below can append it without a test.
    const QString said = result.words.isEmpty() ? QString() : QStringLiteral(" (o Flatpak disse: “") + outsideText(result.words) + QStringLiteral("”)");
    switch (result.outcome) {
    case Outcome::Done: return {};
    case Outcome::Missing: return QStringLiteral("o flatpak não está instalado neste computador");
    case Outcome::Failed:
        if (result.words.isEmpty())
            return QStringLiteral("o Flatpak não removeu o app (a senha não foi dada ou ele falhou)");
        return QStringLiteral("o Flatpak não removeu o app") + said;
    // The figure is written out to match the header's timeout; change the two together.
    case Outcome::TimedOut: return QStringLiteral("o Flatpak não terminou em 5 minutos");
    case Outcome::StillInstalled: return QStringLiteral("o Flatpak terminou, mas o app continua instalado") + said;
    case Outcome::FailedRemoved: return QStringLiteral("o Flatpak falhou, mas removeu o app") + said;
    case Outcome::NotAnId:
        return QStringLiteral("“") + outsideText(result.words)
               + QStringLiteral("” não é um id de Flatpak válido, então o Flatpak não foi chamado");
    }
    return {};
}

QString note(Outcome outcome)
{
    // There is no default label, so a compiler can warn when a new Outcome has no wording here.
    switch (outcome) {
    case Outcome::Done: return {};
    case Outcome::Missing: return QStringLiteral("O flatpak não está instalado");
    case Outcome::Failed: return QStringLiteral("O Flatpak não removeu o app");
    case Outcome::TimedOut: return QStringLiteral("O Flatpak não terminou");
    case Outcome::StillInstalled: return QStringLiteral("O app continua instalado");
    case Outcome::FailedRemoved: return QStringLiteral("O Flatpak falhou, mas removeu o app");
    case Outcome::NotAnId: return QStringLiteral("O Flatpak não foi chamado");
    }
    return {};
}

} // namespace FlatpakUninstall
