#pragma once

class TempHome;

// GIO reads the home and data folders from the environment once per process
// and keeps them, but each test has a home of its own. Before main() this
// points HOME and XDG_DATA_HOME at a folder of the test process, never the
// user's; XDG_DATA_HOME is a link that follow() turns to the current test
// home, so GIO's Trash is that home's Trash.
namespace GioHome {

void follow(const TempHome &home);

} // namespace GioHome
