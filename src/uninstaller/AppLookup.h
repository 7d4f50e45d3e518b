#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// Whether the system still knows an application by its identifier, anywhere
// on the machine. Here that is a bundle with that identifier under the
// application folders (at any depth), a desktop entry "<id>.desktop" in the
// data folders' "applications", a session-bus service "<id>.service" in
// their "dbus-1/services", or a Flatpak application folder. Compared
// ignoring case. One lookup object reads those places once, on its first
// question; make one per search.
class AppLookup
{
public:
    [[nodiscard]] bool isInstalled(const QString &id);

    // Test seam: answers in place of the system's places; an empty function
    // restores them.
    static void setOverride(std::function<bool(const QString &id)> lookup);

private:
    std::optional<QSet<QString>> m_known;
};
