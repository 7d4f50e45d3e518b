#include "AdminMover.h"

#include "MoverAccount.h"
#include "MoverHandOver.h"
#include "MoverPlaces.h"
#include "MoverReach.h"
#include "MoverTrash.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>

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

Outcome moveItem(const Item &item, const Places &places, std::time_t now)
{
    // Decided on the text alone, before anything is looked at.
    const std::optional<Where> where = placeOf(places.caller.home, item);
    if (!where)
        return {Verdict::NotAllowed, 0};
    if (!startsWith(where->parts, where->root))
        return {Verdict::OutsideRoot, 0};

    const Reach reach = reachItem(where->shared ? places.rootFd.get() : places.homeFd.get(), *where,
                                  item.rootIdentity, places.trash.mount, places.caller);
    if (reach.outcome.verdict != Verdict::Moved)
        return reach.outcome;
    // From here on the item is this very entry: every check looks at it,
    // and the move is told by it.
    const FileDescriptor entry(::openat(reach.folder.get(), reach.name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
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
    const TreeCheck checked = where->shared ? checkOpenToAll(entry.get(), st, places.caller)
                                            : checkWithinReach(entry.get(), st, places.caller);
    if (checked.outcome.verdict != Verdict::Moved)
        return checked.outcome;
    // An item of the home moves only out of a folder the caller could take
    // it out of: the password lends root's hands for root's entries, never
    // a way past a folder the caller may not change.
    struct stat folder {};
    if (!where->shared
        && (fstat(reach.folder.get(), &folder) != 0 || !places.caller.mayTakeOut(reach.folder.get(), folder, st)))
        return {Verdict::LockedIn, 0};
    if (st.st_dev != places.trash.dev)
        return {Verdict::Failed, EXDEV};

    Outcome moved = moveToTrash(places.trash, reach.folder.get(), reach.name, item.path, entry.get(), st,
                                places.caller, now);
    if (moved.verdict != Verdict::Moved)
        return moved;
    handOver(entry.get(), st, places.caller, checked.folders);
    // The service is switched off only once its file is in the Trash: one
    // whose file stays keeps running. One that still has a file of its name
    // (the vendor's, which the moved one overrode) goes on as that one:
    // switching it off would switch off the vendor's unit for good.
    if (const std::vector<std::string> stop = stopOf(*where, places.caller.uid); !stop.empty()) {
        moved.unitFileRemains = unitFileRemains(*where);
        if (!moved.unitFileRemains)
            tellSystem(stop);
    }
    return moved;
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
    places.rootFd = FileDescriptor(::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    std::vector<Outcome> outcomes;
    outcomes.reserve(request.items.size());
    for (const Item &item : request.items)
        outcomes.push_back(moveItem(item, places, now));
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
    for (const Outcome &outcome : outcomes)
        if (outcome.verdict != Verdict::Moved && outcome.verdict != Verdict::Missing)
            return 1;
    return 0;
}

} // namespace AdminMover
