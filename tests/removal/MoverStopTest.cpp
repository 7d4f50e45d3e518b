#include "MoverPlaces.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <vector>

// The command that switches off a shared unit hands systemctl the item's
// name after "--", and only a name systemd reads as one unit: a file named
// like a pattern, or like an option, is no unit it loads, and nothing is
// switched off for it.
TEST(MoverStop, OnlyAUnitsNameReachesSystemctl)
{
    using Command = std::vector<std::string>;
    const std::pair<std::string, Command> cases[] = {
        {"/etc/systemd/system/ssh.service", {"systemctl", "disable", "--now", "--", "ssh.service"}},
        {"/etc/systemd/system/-.mount", {"systemctl", "disable", "--now", "--", "-.mount"}},
        {"/etc/systemd/user/agent.socket", {"systemctl", "--global", "disable", "--", "agent.socket"}},
        {"/etc/systemd/system/x*.service", {}},
        {"/etc/systemd/system/a b.service", {}},
        {"/etc/systemd/user/--all", {}},
    };
    for (const auto &[path, command] : cases) {
        AdminMover::Item item;
        item.root = path.substr(0, path.rfind('/'));
        item.path = path;
        item.seen.kind = S_IFREG;
        const std::optional<AdminMover::Where> where = AdminMover::placeOf({"home", "ana"}, item);
        ASSERT_TRUE(where) << path;
        EXPECT_EQ(AdminMover::stopOf(*where, 1000), command) << path;
    }
}
