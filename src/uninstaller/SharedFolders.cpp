/*
 * Decides which paths a search must not offer as leftovers. The constructor reads the places once
 * and sorts them into three lists, each with its own rule: some folders cover themselves and those
 * above them, some cover what is inside them, and some cover only entries with certain names. A
 * question about a path tries the three rules in turn and stops at the first that matches. Paths
 * are cleaned both when stored and when asked about, so that they compare in one form. Nothing
 * locks the lists, so folders must be added before threads share the object.
 */
#include "SharedFolders.h"

#include "Locations.h"
#include "NativePath.h"
#include "OwnCaches.h"
#include "UserDirs.h"

#include <QFile>
#include <QSet>

#include <algorithm>

namespace {

// Names in ~/.config, ~/.local/share, ~/.cache and ~/.local/state that hold
// what the desktop and every program share, lower-cased. An application of
// the same name ("Fonts", "Keyrings-2.0.AppImage") does not make them its own.
const QSet<QString> &desktopNames()
{
    // Built on the first call and shared from then on; C++ runs that build once even when several
    // threads ask together. The lookup is exact, so a new entry must be written in its folded
    // form: "Fonts" here would not match the key "fonts".
    static const QSet<QString> names = {
        // The freedesktop.org and XDG specifications: base and user folders,
        // desktop entries and menus, MIME, icon and sound themes, the Trash,
        // recent files, thumbnails, autostart, D-Bus, systemd, fonts.
        QStringLiteral("user-dirs.dirs"), QStringLiteral("user-dirs.locale"), QStringLiteral("user-dirs.conf"),
        QStringLiteral("applications"), QStringLiteral("desktop-directories"), QStringLiteral("menus"),
        QStringLiteral("mimeapps.list"), QStringLiteral("mime"), QStringLiteral("icons"), QStringLiteral("themes"),
        QStringLiteral("sounds"), QStringLiteral("backgrounds"), QStringLiteral("wallpapers"),
        QStringLiteral("trash"), QStringLiteral("recently-used.xbel"), QStringLiteral("user-places.xbel"),
        QStringLiteral("thumbnails"), QStringLiteral("autostart"), QStringLiteral("dbus-1"),
        QStringLiteral("systemd"), QStringLiteral("environment.d"), QStringLiteral("fonts"),
        QStringLiteral("fontconfig"), QStringLiteral("xdg-desktop-portal"), QStringLiteral("flatpak"),
        // Secrets and certificates every program keeps there.
        QStringLiteral("keyrings"), QStringLiteral("kwalletd"), QStringLiteral("python_keyring"),
        QStringLiteral("pki"),
        // The toolkits' and the session's own settings, sound and input.
        QStringLiteral("gtk-2.0"), QStringLiteral("gtk-3.0"), QStringLiteral("gtk-4.0"), QStringLiteral("gtkrc"),
        QStringLiteral("gtkrc-2.0"), QStringLiteral("trolltech.conf"), QStringLiteral("qtproject.conf"),
        QStringLiteral("qtproject"), QStringLiteral("dconf"), QStringLiteral("gvfs"), QStringLiteral("gvfs-metadata"),
        QStringLiteral("gstreamer-1.0"), QStringLiteral("pulse"), QStringLiteral("pipewire"),
        QStringLiteral("wireplumber"), QStringLiteral("ibus"), QStringLiteral("fcitx"), QStringLiteral("fcitx5"),
        QStringLiteral("at-spi"), QStringLiteral("session"), QStringLiteral("sessions"), QStringLiteral("xorg"),
        QStringLiteral("vulkan"), QStringLiteral("webkitgtk"),
        // GNOME.
        QStringLiteral("gnome-session"), QStringLiteral("gnome-shell"), QStringLiteral("gnome-settings-daemon"),
        QStringLiteral("gnome-control-center"), QStringLiteral("gnome-background-properties"),
        QStringLiteral("goa-1.0"), QStringLiteral("evolution-data-server"), QStringLiteral("folks"),
        QStringLiteral("tracker"), QStringLiteral("tracker3"), QStringLiteral("zeitgeist"),
        QStringLiteral("nautilus"),
        // KDE Plasma.
        QStringLiteral("kdeglobals"), QStringLiteral("kdedefaults"), QStringLiteral("kde.org"),
        QStringLiteral("plasma"), QStringLiteral("plasma-workspace"), QStringLiteral("plasmashellrc"),
        QStringLiteral("kwinrc"), QStringLiteral("kwalletrc"), QStringLiteral("kglobalshortcutsrc"),
        QStringLiteral("kactivitymanagerd"), QStringLiteral("baloo"), QStringLiteral("akonadi"),
        QStringLiteral("kscreen"), QStringLiteral("kxmlgui5"), QStringLiteral("kxmlgui6"),
        QStringLiteral("knewstuff3"), QStringLiteral("kservices5"), QStringLiteral("kservices6"),
        QStringLiteral("color-schemes"), QStringLiteral("aurorae"), QStringLiteral("dolphin"),
        // Xfce, LXDE and LXQt, MATE, Cinnamon.
        QStringLiteral("xfce4"), QStringLiteral("thunar"), QStringLiteral("lxsession"), QStringLiteral("lxpanel"),
        QStringLiteral("lxqt"), QStringLiteral("pcmanfm"), QStringLiteral("openbox"), QStringLiteral("mate"),
        QStringLiteral("caja"), QStringLiteral("cinnamon"), QStringLiteral("nemo"),
    };
    return names;
}

QByteArray cleaned(const QString &folder)
{
    return NativePath::clean(QFile::encodeName(folder));
}

// Whether `folder` is `path` or lies below it.
bool holds(const QByteArray &path, const QByteArray &folder)
{
    // The arguments change places here: isWithin takes the inner path first.
    return NativePath::isWithin(folder, path);
}

} // namespace

SharedFolders::SharedFolders()
{
    for (const QByteArray &folder : UserDirs::all())
        keep(folder);
    for (const QString &folder : {Locations::home(), Locations::trashRoot(), Locations::userFlatpak()})
        keep(cleaned(folder));
    // These do not go through keep, whose rule looks upwards: here it is the contents that must be
    // covered.
    for (const QString &folder : Locations::ownFolders())
        m_own.append(cleaned(folder));
    for (const QByteArray &folder : OwnCaches::folders())
        m_own.append(NativePath::clean(folder));
    // Each of these goes into two lists: m_xdg, so its entries are judged by name, and m_kept, so
    // the folder itself is covered too. They are stored cleaned because covers looks for an exact
    // match with a path's parent.
    for (const QString &folder : {Locations::config(), Locations::applicationSupport(), Locations::cache(),
                                  Locations::state()}) {
        m_xdg.append(cleaned(folder));
        // The reference into m_xdg stays valid during the call, as keep changes only m_kept.
        keep(m_xdg.last());
    }
}

void SharedFolders::keep(const QByteArray &folder)
{
    const QByteArray clean = NativePath::clean(folder);
    // Places can coincide, and a second copy would only add a comparison to later questions.
    if (!m_kept.contains(clean))
        m_kept.append(clean);
}

bool SharedFolders::covers(const QByteArray &path) const
{
    const QByteArray clean = NativePath::clean(path);
    // With "/home/u/Documents" kept, that folder and "/home/u" are covered, since removing either
    // would take it along; "/home/u/Documents/a" is not covered by this rule.
    if (std::any_of(m_kept.cbegin(), m_kept.cend(), [&](const QByteArray &kept) { return holds(clean, kept); }))
        return true;
    // The opposite direction: with "/home/u/own" in the list, "/home/u/own/a" is covered as well.
    if (std::any_of(m_own.cbegin(), m_own.cend(),
                    [&](const QByteArray &own) { return NativePath::isWithin(clean, own); }))
        return true;
    // "/home/u/.config/fonts" splits at its last slash, index 15, into the parent
    // "/home/u/.config" and the name "fonts". Only direct entries can match:
    // "/home/u/.config/fonts/a" has a parent that is not in m_xdg.
    const qsizetype slash = clean.lastIndexOf('/');
    // For "/fonts" the slash is at 0, and at least one byte must be taken so that the parent is
    // "/" and not empty.
    const QByteArray folder = clean.left(std::max<qsizetype>(1, slash));
    return m_xdg.contains(folder) && isDesktopName(NativePath::folded(clean.mid(slash + 1)));
}

bool SharedFolders::isDesktopName(const QString &folded)
{
    // The caller must fold the name first; nothing is folded here, so a raw name with capitals
    // would be missed.
    return desktopNames().contains(folded);
}
