#include "MoverPlaces.h"

#include "UnitName.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <span>

namespace AdminMover {

namespace {

// The shared folders the finders list items from: the shared systemd units
// (a unit's own file right in its folder; an alias link there names another
// unit, which is not the item's to switch off) and autostart entries (right
// in theirs), and the shared folders of the system the application was
// first made for, the application folder's bundles among them (in it, or in
// a folder of it). A more precise place comes before the folder holding it.
constexpr SharedPlace sharedPlaces[] = {
    {"/etc/systemd/system", 1, Kind::UnitFile, Stop::SystemUnit},
    {"/etc/systemd/user", 1, Kind::UnitFile, Stop::GlobalUserUnit},
    {"/etc/xdg/autostart", 1, Kind::NotFolder, Stop::None},
    {"/Library/LaunchDaemons", 1, Kind::NotFolder, Stop::LaunchdSystem},
    {"/Library/LaunchAgents", 1, Kind::NotFolder, Stop::LaunchdUser},
    {"/Library", 0, Kind::Any, Stop::None},
    {"/Applications", 2, Kind::Bundle, Stop::None},
    {"/private/var/db/receipts", 1, Kind::Any, Stop::None},
};

// The other folders the service manager loads units from, fixed for the
// system and for every user's session alike (runtime, the local
// administrator's, the vendor's; a system without a merged /usr keeps the
// vendor's in /lib).
constexpr std::string_view otherSystemUnitFolders[] = {
    "/run/systemd/system",
    "/usr/local/lib/systemd/system",
    "/usr/lib/systemd/system",
    "/lib/systemd/system",
};
constexpr std::string_view otherUserUnitFolders[] = {
    "/etc/xdg/systemd/user",
    "/run/systemd/user",
    "/usr/local/share/systemd/user",
    "/usr/share/systemd/user",
    "/usr/local/lib/systemd/user",
    "/usr/lib/systemd/user",
};

bool fits(Kind kind, const std::string &name, mode_t seen)
{
    switch (kind) {
    case Kind::Any: return true;
    case Kind::UnitFile: return S_ISREG(seen);
    case Kind::NotFolder: return !S_ISDIR(seen);
    case Kind::Bundle: return name.size() > 4 && name.ends_with(".app");
    }
    return false;
}

} // namespace

std::string pathOf(const Parts &parts)
{
    std::string path;
    for (const std::string &part : parts)
        path += '/' + part;
    return path;
}

std::optional<Parts> partsOf(std::string_view path)
{
    if (path.empty() || path.front() != '/')
        return std::nullopt;
    Parts parts;
    path.remove_prefix(1);
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (part.empty() || part == "." || part == "..")
            return std::nullopt;
        parts.emplace_back(part);
        if (slash == std::string_view::npos)
            break;
        path.remove_prefix(slash + 1);
        // A path ending in "/" has an empty last name.
        if (path.empty())
            return std::nullopt;
    }
    return parts;
}

bool startsWith(const Parts &parts, const Parts &start)
{
    return parts.size() >= start.size() && std::equal(start.begin(), start.end(), parts.begin());
}

std::optional<Where> placeOf(const Parts &home, const Item &item)
{
    std::optional<Parts> path = partsOf(item.path);
    std::optional<Parts> root = partsOf(item.root);
    if (!path || !root)
        return std::nullopt;
    if (startsWith(*path, home) && path->size() > home.size() && startsWith(*root, home))
        return Where{nullptr, std::move(*path), std::move(*root), home.size()};
    for (const SharedPlace &place : sharedPlaces) {
        const Parts base = *partsOf(place.path);
        if (!startsWith(*path, base))
            continue;
        const std::size_t depth = path->size() - base.size();
        if (depth == 0 || (place.depth != 0 && depth > place.depth) || !startsWith(*root, base)
            || !fits(place.kind, path->back(), item.seen.kind))
            return std::nullopt;
        return Where{&place, std::move(*path), std::move(*root), base.size()};
    }
    return std::nullopt;
}

std::vector<std::string> stopOf(const Where &where, uid_t uid)
{
    if (!where.shared || where.parts.size() != where.base + 1)
        return {};
    const std::string &name = where.parts.back();
    // A file whose name systemd would not read as one unit is loaded by
    // none: nothing to switch off, and never a pattern for systemctl.
    const bool unit = UnitName::valid(name);
    switch (where.shared->stop) {
    case Stop::None: break;
    case Stop::SystemUnit:
        if (unit)
            return {"systemctl", "disable", "--now", "--", name};
        break;
    case Stop::GlobalUserUnit:
        if (unit)
            return {"systemctl", "--global", "disable", "--", name};
        break;
    case Stop::LaunchdSystem: return {"launchctl", "bootout", "system", pathOf(where.parts)};
    case Stop::LaunchdUser: return {"launchctl", "bootout", "gui/" + std::to_string(uid), pathOf(where.parts)};
    }
    return {};
}

bool unitFileRemains(const Where &where)
{
    if (!where.shared || where.parts.size() != where.base + 1)
        return false;
    std::span<const std::string_view> folders;
    switch (where.shared->stop) {
    case Stop::SystemUnit: folders = otherSystemUnitFolders; break;
    case Stop::GlobalUserUnit: folders = otherUserUnitFolders; break;
    default: return false;
    }
    // A link there counts too: an alias of another unit, or one masked.
    struct stat st {};
    return std::any_of(folders.begin(), folders.end(), [&](std::string_view folder) {
        return fstatat(AT_FDCWD, (std::string(folder) + '/' + where.parts.back()).c_str(), &st, AT_SYMLINK_NOFOLLOW)
            == 0;
    });
}

} // namespace AdminMover
