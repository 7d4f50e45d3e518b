#include "AdminMover.h"

#include "MoverAccount.h"
#include "MoverHandOver.h"
#include "MoverPlaces.h"
#include "MoverReach.h"
#include "MoverTrash.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <thread>

namespace AdminMover {

namespace {

// Runs a service tool, found in the system's own folders, with fixed
// arguments and no shell; its answer is not looked at (a unit or agent that
// is not loaded is refused, and still leaves), and a tool that is missing
// does nothing.
void tellSystem(std::vector<std::string> arguments)
{
    std::string program;
    for (const char *folder : {"/usr/sbin/", "/usr/bin/", "/sbin/", "/bin/"}) {
        if (::access((folder + arguments[0]).c_str(), X_OK) == 0) {
            program = folder + arguments[0];
            break;
        }
    }
    if (program.empty())
        return;
    std::vector<char *> argv;
    for (std::string &argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    char path[] = "PATH=/usr/sbin:/usr/bin:/sbin:/bin";
    char *const environment[] = {path, nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), environment) == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

// What every item of one list is moved from and into.
struct Places {
    Account caller;
    FileDescriptor homeFd;
    FileDescriptor rootFd; // "/", where the shared places are reached from
    TrashFolders trash;
};

// An item that passed every check, held by descriptors until it moves.
struct Ready {
    Where where;
    FileDescriptor folder; // the folder holding it
    std::string name;      // its name there
    FileDescriptor entry;  // the very entry checked, O_PATH|O_NOFOLLOW
    struct stat st {};     // that entry as the check looked at it
    Checked folders;       // the folders the check looked inside
};

// Reaches the item and checks all of it; Moved, with `ready` holding it,
// when it may go.
Outcome checkItem(const Item &item, const Places &places, Ready &ready)
{
    // Decided on the text alone, before anything is looked at.
    std::optional<Where> where = placeOf(places.caller.home, item);
    if (!where)
        return {Verdict::NotAllowed, 0};
    if (!startsWith(where->parts, where->root))
        return {Verdict::OutsideRoot, 0};

    Reach reach = reachItem(where->shared ? places.rootFd.get() : places.homeFd.get(), *where, item.rootIdentity,
                            places.trash.mount, places.caller);
    if (reach.outcome.verdict != Verdict::Moved)
        return reach.outcome;
    // From here on the item is this very entry: every check looks at it,
    // and the move is told by it.
    FileDescriptor entry(::openat(reach.folder.get(), reach.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!entry || fstat(entry.get(), &st) != 0)
        return errno == ENOENT ? Outcome{Verdict::Missing, 0} : Outcome{Verdict::Failed, errno};
    if (!item.seen.sameAs(st))
        return {Verdict::Changed, 0};
    if (st.st_dev != reach.dev)
        return {Verdict::OtherDevice, 0};
    // Nothing moves into the caller's reach that was out of it, nothing of
    // a third account's moves, and a mount inside a folder would move with
    // it.
    TreeCheck checked = where->shared ? checkOpenToAll(entry.get(), st, places.caller)
                                      : checkWithinReach(entry.get(), st, places.caller);
    if (checked.outcome.verdict != Verdict::Moved)
        return checked.outcome;
    // The rename goes by name: in a folder another account may write in,
    // that name can come to name another account's entry after any look.
    struct stat folder {};
    if (fstat(reach.folder.get(), &folder) != 0)
        return {Verdict::Failed, errno};
    if (othersMayWrite(reach.folder.get(), folder, places.caller))
        return {Verdict::OthersMayWrite, 0};
    // An item of the home moves only out of a folder the caller could take
    // it out of: the password lends root's hands for root's entries, never
    // a way past a folder the caller may not change.
    if (!where->shared && !places.caller.mayTakeOut(reach.folder.get(), folder, st))
        return {Verdict::LockedIn, 0};
    if (st.st_dev != places.trash.dev)
        return {Verdict::Failed, EXDEV};
    ready = {std::move(*where), std::move(reach.folder), std::move(reach.name), std::move(entry), st,
             std::move(checked.folders)};
    return {Verdict::Moved, 0};
}

// Moves an item that passed its check, acting on the entry it held.
Outcome moveReady(const Item &item, const Ready &ready, const Places &places, std::time_t now)
{
    Outcome moved = moveToTrash(places.trash, ready.folder.get(), ready.name, item.path, ready.entry.get(), ready.st,
                                places.caller, now);
    if (moved.verdict != Verdict::Moved)
        return moved;
    handOver(ready.entry.get(), places.caller, ready.folders);
    // The service is switched off only once its file is in the Trash: one
    // whose file stays keeps running. One that still has a file of its name
    // (the vendor's, which the moved one overrode) goes on as that one:
    // switching it off would switch off the vendor's unit for good.
    if (const std::vector<std::string> stop = stopOf(ready.where, places.caller.uid); !stop.empty()) {
        moved.unitFileRemains = unitFileRemains(ready.where);
        if (!moved.unitFileRemains)
            tellSystem(stop);
    }
    return moved;
}

// Whether an item is still where it was: neither moved nor already gone.
bool stays(const Outcome &outcome)
{
    return outcome.verdict != Verdict::Moved && outcome.verdict != Verdict::Missing;
}

// The items of an all-or-none list: all checked and held first, then moved
// in order while none stays. An item inside one that moved went with it:
// its held folder is now in the Trash, and nothing is taken out of there.
std::vector<Outcome> moveAllOrNone(const Request &request, const Places &places, std::time_t now)
{
    const std::size_t count = request.items.size();
    std::vector<Outcome> outcomes(count);
    std::vector<std::optional<Ready>> ready(count);
    bool held = false;
    for (std::size_t i = 0; i < count; ++i) {
        Ready checked;
        outcomes[i] = checkItem(request.items[i], places, checked);
        if (outcomes[i].verdict == Verdict::Moved)
            ready[i] = std::move(checked);
        held = held || stays(outcomes[i]);
    }
    std::vector<const Checked *> moved;
    for (std::size_t i = 0; i < count; ++i) {
        if (!ready[i])
            continue;
        struct stat folder {};
        if (held) {
            outcomes[i] = {Verdict::HeldBack, 0};
        } else if (fstat(ready[i]->folder.get(), &folder) == 0
                   && std::any_of(moved.begin(), moved.end(),
                                  [&folder](const Checked *inside) { return inside->holds(folder); })) {
            outcomes[i] = {Verdict::Missing, 0};
        } else {
            outcomes[i] = moveReady(request.items[i], *ready[i], places, now);
            held = stays(outcomes[i]);
            if (outcomes[i].verdict == Verdict::Moved)
                moved.push_back(&ready[i]->folders);
        }
        ready[i]->folder = {};
        ready[i]->entry = {};
    }
    return outcomes;
}

// Whether the mover may hold the items of an all-or-none list of `items`
// at once (the folder holding each and the entry itself) beside what the
// rest of a run holds: a walk's few per level and a handful of its own.
// The limit on descriptors is raised as far as that needs: up to its hard
// limit for any account, past it as far as the system lets root.
bool mayHold(std::size_t items)
{
    constexpr std::size_t perItem = 2;
    constexpr std::size_t besides = std::size_t(descriptorsPerLevel) * maxDepth + 64;
    const rlim_t wanted = rlim_t(items * perItem + besides);
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return false;
    if (limit.rlim_cur >= wanted)
        return true;
    const rlimit raised{wanted, std::max(limit.rlim_max, wanted)};
    return setrlimit(RLIMIT_NOFILE, &raised) == 0;
}

// Takes a shared lock on the Trash folder `fd`, waiting for it at most
// lockWait: 0, or why not (EWOULDBLOCK when it was held all that time).
int lockShared(int fd)
{
    const auto until = std::chrono::steady_clock::now() + lockWait;
    for (;;) {
        if (flock(fd, LOCK_SH | LOCK_NB) == 0)
            return 0;
        const int error = errno;
        if (error == EINTR)
            continue;
        if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= until)
            return error;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

// Moves the list's items in order; one outcome per item. Without the
// caller's home, or its Trash in it, nothing is looked at.
std::vector<Outcome> run(const Request &request, std::time_t now)
{
    Places places;
    if (std::optional<Account> caller = accountOf(request.uid)) {
        places.caller = std::move(*caller);
        places.homeFd = openHome(places.caller.home, request.uid);
    }
    if (!places.homeFd || !openTrash(places.homeFd.get(), places.caller.home, request, places.trash))
        return std::vector<Outcome>(request.items.size(), Outcome{Verdict::TrashUnusable, 0});
    // Held until the mover ends, even when the application that asked was
    // killed meanwhile: its next start takes back no reservation of a mover
    // that still runs (FreedesktopTrash::sweepJournal), and one that sweeps
    // now is waited for.
    if (const int error = lockShared(places.trash.dir.get()); error != 0)
        return std::vector<Outcome>(request.items.size(), error == EWOULDBLOCK ? Outcome{Verdict::TrashBusy, 0}
                                                                               : Outcome{Verdict::Failed, error});
    places.rootFd = FileDescriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (request.allOrNone)
        return mayHold(request.items.size()) ? moveAllOrNone(request, places, now)
                                             : std::vector<Outcome>(request.items.size(), Outcome{Verdict::TooMany, 0});
    std::vector<Outcome> outcomes;
    outcomes.reserve(request.items.size());
    for (const Item &item : request.items) {
        Ready ready;
        const Outcome checked = checkItem(item, places, ready);
        outcomes.push_back(checked.verdict == Verdict::Moved ? moveReady(item, ready, places, now) : checked);
    }
    return outcomes;
}

// Who asked: pkexec's caller, else the account running the mover; nullopt
// for a PKEXEC_UID that is no number, or another account than the one a
// mover that is not root runs as.
std::optional<uid_t> callerOf(const char *pkexecUid)
{
    uid_t caller = getuid();
    if (pkexecUid) {
        const std::string_view text(pkexecUid);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), caller);
        if (text.empty() || error != std::errc() || end != text.data() + text.size())
            return std::nullopt;
    }
    if (geteuid() != 0 && caller != geteuid())
        return std::nullopt;
    return caller;
}

} // namespace

int serve(std::string_view input, std::string &report, const char *pkexecUid)
{
    const std::optional<Request> request = decode(input);
    if (!request) {
        std::fputs("varrelo-mover: the list is not well formed\n", stderr);
        return 2;
    }
    // The Trash and what is given away are the caller's only.
    if (callerOf(pkexecUid) != request->uid) {
        std::fputs("varrelo-mover: the list is not the caller's\n", stderr);
        return 2;
    }
    const std::vector<Outcome> outcomes = run(*request, std::time(nullptr));
    report = reportOf(outcomes);
    return std::any_of(outcomes.begin(), outcomes.end(), stays) ? 1 : 0;
}

} // namespace AdminMover
