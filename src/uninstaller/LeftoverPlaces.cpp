/*
 * Builds the table that drives the leftover search: each row pairs a folder with its label and the
 * rule that judges its entries. The search walks the rows in order and keeps the first find of a
 * path, so a row's position decides which label and reason win. It also registers each listed
 * folder as one never to be offered itself, so adding a row both widens the search and protects
 * that folder. Rows are not tested for existence, except the temporary folder, which is listed
 * only when it passes its checks.
 */
#include "LeftoverPlaces.h"

#include "Locations.h"
#include "XdgPlaces.h"

#include <QDir>
#include <QFile>

#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace LeftoverPlaces {

namespace {

// The per-user temporary folder: $TMPDIR when it is set, absolute and ours.
// A shared /tmp would offer every user's files.
std::optional<QString> userTempFolder()
{
    const QString tmp = qEnvironmentVariable("TMPDIR");
    // An unset or empty variable is not an absolute path either, so it ends here.
    if (!QDir::isAbsolutePath(tmp))
        return std::nullopt;
    struct stat st;
    // `st` holds nothing until stat() succeeds, so that test must come first. stat() follows
    // links: the owner judged is that of the folder finally reached, and a /tmp owned by root is
    // refused to an ordinary user.
    if (::stat(QFile::encodeName(tmp).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid())
        return std::nullopt;
    // Drops a trailing slash, as the search appends its own when it builds the entries' paths.
    return QDir::cleanPath(tmp);
}

} // namespace

QList<Place> all()
{
    const QString lib = Locations::home() + QStringLiteral("/Library");
    // For plain ASCII literals only: fromLatin1() would garble an accented letter written in
    // UTF-8.
    auto sys = [](const char *path) { return Locations::system(QString::fromLatin1(path)); };
    // A row covers its folder's direct entries, and the vendor rules look one level further down.
    // That is why nested folders such as Preferences/ByHost and Logs/DiagnosticReports need rows
    // of their own. The two VendorRoot rows take a folder such as Library/Acme only when no other
    // installed application shares the vendor and its visible entries are all updaters or the
    // application's own.
    QList<Place> rows = {
        {lib + QStringLiteral("/Application Support"), QStringLiteral("Application Support"), Rule::IdOrName},
        {lib + QStringLiteral("/Caches"), QStringLiteral("Caches"), Rule::IdOrName},
        {lib + QStringLiteral("/Preferences"), QStringLiteral("Preferências"), Rule::Id},
        {lib + QStringLiteral("/Preferences/ByHost"), QStringLiteral("Preferências"), Rule::Id},
        {lib + QStringLiteral("/Containers"), QStringLiteral("Containers"), Rule::Id},
        {lib + QStringLiteral("/Group Containers"), QStringLiteral("Group Containers"), Rule::Group},
        {lib + QStringLiteral("/Saved Application State"), QStringLiteral("Estado salvo"), Rule::Id},
        {lib + QStringLiteral("/Logs"), QStringLiteral("Logs"), Rule::IdOrName},
        {lib + QStringLiteral("/HTTPStorages"), QStringLiteral("Dados de rede"), Rule::Id},
        {lib + QStringLiteral("/WebKit"), QStringLiteral("Dados web"), Rule::Id},
        {lib + QStringLiteral("/Cookies"), QStringLiteral("Cookies"), Rule::Id},
        {lib + QStringLiteral("/Application Scripts"), QStringLiteral("Scripts"), Rule::Id},
        {lib + QStringLiteral("/LaunchAgents"), QStringLiteral("Serviço de inicialização"), Rule::Launch},
        {lib + QStringLiteral("/Logs/DiagnosticReports"), QStringLiteral("Relatórios de erro"), Rule::Crash},
        {lib + QStringLiteral("/Application Support/CrashReporter"), QStringLiteral("Relatórios de erro"), Rule::Crash},
        {lib + QStringLiteral("/Internet Plug-Ins"), QStringLiteral("Plug-ins"), Rule::IdOrName},
        {lib + QStringLiteral("/PreferencePanes"), QStringLiteral("Painéis de ajustes"), Rule::IdOrName},
        {sys("/Library/Application Support"), QStringLiteral("Application Support (sistema)"), Rule::IdOrName},
        {sys("/Library/Caches"), QStringLiteral("Caches (sistema)"), Rule::IdOrName},
        {sys("/Library/Preferences"), QStringLiteral("Preferências (sistema)"), Rule::Id},
        {sys("/Library/LaunchAgents"), QStringLiteral("Serviço de inicialização (sistema)"), Rule::Launch},
        {sys("/Library/LaunchDaemons"), QStringLiteral("Serviço em segundo plano (sistema)"), Rule::Launch},
        {sys("/Library/PrivilegedHelperTools"), QStringLiteral("Ferramenta privilegiada"), Rule::Id},
        {sys("/Library/Logs"), QStringLiteral("Logs (sistema)"), Rule::IdOrName},
        {sys("/Library/Logs/DiagnosticReports"), QStringLiteral("Relatórios de erro (sistema)"), Rule::Crash},
        {sys("/Library/Internet Plug-Ins"), QStringLiteral("Plug-ins (sistema)"), Rule::IdOrName},
        {sys("/Library/PreferencePanes"), QStringLiteral("Painéis de ajustes (sistema)"), Rule::IdOrName},
        {sys("/private/var/db/receipts"), QStringLiteral("Recibo de instalação"), Rule::Receipt},
        {lib, QStringLiteral("Pasta da empresa"), Rule::VendorRoot},
        {sys("/Library"), QStringLiteral("Pasta da empresa (sistema)"), Rule::VendorRoot},
    };
    // This machine's own places for an application's things, labelled as a
    // Linux user knows them.
    const QString data = Locations::applicationSupport();
    const QString config = Locations::config();
    // The "applications" row must stay ahead of "icons": the icon rule asks whether a launcher was
    // already taken as a leftover, and otherwise a picture that launcher names could be seen as
    // another application's. The fourth field replaces the reason the Launch rule gives by
    // default, so a menu entry is not called a service.
    rows += QList<Place>{
        {config, XdgPlaces::shown(config), Rule::IdOrName},
        {data, XdgPlaces::shown(data), Rule::IdOrName},
        {Locations::cache(), XdgPlaces::shown(Locations::cache()), Rule::IdOrName},
        {Locations::state(), XdgPlaces::shown(Locations::state()), Rule::IdOrName},
        {Locations::home() + QStringLiteral("/.var/app"), QStringLiteral("~/.var/app"), Rule::ExactId},
        {data + QStringLiteral("/applications"), QStringLiteral("Atalhos"), Rule::Launch, QStringLiteral("Atalho do app")},
        {data + QStringLiteral("/icons"), QStringLiteral("Ícones"), Rule::Icon},
        {config + QStringLiteral("/autostart"), QStringLiteral("Início automático"), Rule::Launch},
        {config + QStringLiteral("/systemd/user"), QStringLiteral("Serviço do usuário"), Rule::Launch},
    };
    // This system's per-user cache folder; the temporary folder only when it
    // is the user's own.
    rows.append({Locations::cache(), QStringLiteral("Temporários"), Rule::Id});
    // Only identifiers count here: an entry called "notes" is not taken for an application of that
    // name, while "com.acme.notes.tmp" can match the identifier "com.acme.notes".
    if (const std::optional<QString> tmp = userTempFolder())
        rows.append({*tmp, QStringLiteral("Temporários"), Rule::Id});
    return rows;
}

} // namespace LeftoverPlaces
