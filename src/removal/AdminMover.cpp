#include "AdminMover.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <utility>

namespace AdminMover {

namespace {

constexpr std::string_view magic = "varrelo-mover 1";
constexpr int openFolder = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;
// Below this many levels a moved folder's contents stay root's: a walk by
// descriptors holds one per level.
constexpr int maxOwnDepth = 256;

class Fd
{
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(Fd &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        std::swap(m_fd, other.m_fd);
        return *this;
    }
    Fd(const Fd &) = delete;
    Fd &operator=(const Fd &) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    explicit operator bool() const { return m_fd >= 0; }

private:
    int m_fd;
};

template <typename T>
void putNumber(std::string &out, T value)
{
    out += std::to_string(value);
    out += '\0';
}

void putText(std::string &out, std::string_view text)
{
    out += text;
    out += '\0';
}

// Reads the NUL-ended fields of the input one by one.
class Fields
{
public:
    explicit Fields(std::string_view input) : m_rest(input) {}

    std::optional<std::string_view> text()
    {
        const std::size_t end = m_rest.find('\0');
        if (end == std::string_view::npos)
            return std::nullopt;
        const std::string_view field = m_rest.substr(0, end);
        m_rest.remove_prefix(end + 1);
        return field;
    }

    template <typename T>
    bool number(T &value)
    {
        const std::optional<std::string_view> field = text();
        if (!field || field->empty())
            return false;
        const auto [end, error] = std::from_chars(field->data(), field->data() + field->size(), value);
        return error == std::errc() && end == field->data() + field->size();
    }

    // A number, or nothing for an empty field.
    template <typename T>
    bool optionalNumber(std::optional<T> &value)
    {
        const std::string_view before = m_rest;
        const std::optional<std::string_view> field = text();
        if (!field)
            return false;
        if (field->empty()) {
            value.reset();
            return true;
        }
        m_rest = before;
        T parsed{};
        if (!number(parsed))
            return false;
        value = parsed;
        return true;
    }

    bool path(std::string &value)
    {
        const std::optional<std::string_view> field = text();
        if (!field || field->empty() || field->front() != '/')
            return false;
        value = std::string(*field);
        return true;
    }

    [[nodiscard]] bool done() const { return m_rest.empty(); }

private:
    std::string_view m_rest;
};

std::string_view withoutTrailingSlashes(std::string_view path)
{
    while (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    return path;
}

// The components of a relative path; "." or ".." anywhere refuse it.
bool componentsOf(std::string_view path, std::vector<std::string> &parts)
{
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
        if (part.empty())
            continue;
        if (part == "." || part == "..")
            return false;
        parts.emplace_back(part);
    }
    return true;
}

// The folder `path` leads to now, links on the way followed, as the
// application opened it too; what is taken from it is pinned by identity.
Fd openAsItLeads(std::string_view path)
{
    return Fd(::open(std::string(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
}

// The folder holding `path` as the path leads now, and its last name; none
// for "/" or a last name of "." or "..".
Fd openParentAsItLeads(std::string_view path, std::string &name)
{
    path = withoutTrailingSlashes(path);
    const std::size_t slash = path.rfind('/');
    name = std::string(path.substr(slash + 1));
    if (slash == std::string_view::npos || name.empty() || name == "." || name == "..")
        return Fd();
    return openAsItLeads(slash == 0 ? std::string_view("/") : path.substr(0, slash));
}

struct Trash {
    Fd files;
    Fd info;
    dev_t dev = 0;
};

// The user's Trash: the folders above it followed as the application
// followed them (a linked /home or data folder), the Trash itself and its
// two parts never a link. It must be the very folder the application opened
// (the same device and inode), and it and its parts real folders of that
// user on one disk.
bool openTrash(const Request &request, Trash &trash)
{
    std::string name;
    const Fd parent = openParentAsItLeads(request.trash, name);
    const Fd folder(parent ? ::openat(parent.get(), name.c_str(), openFolder) : -1);
    struct stat st {};
    if (!folder || fstat(folder.get(), &st) != 0 || st.st_dev != request.trashIdentity.dev
        || st.st_ino != request.trashIdentity.ino || st.st_uid != request.uid)
        return false;
    trash.dev = st.st_dev;
    for (const auto &[part, fd] : {std::pair{"files", &trash.files}, std::pair{"info", &trash.info}}) {
        *fd = Fd(::openat(folder.get(), part, openFolder));
        struct stat own {};
        if (!*fd || fstat(fd->get(), &own) != 0 || own.st_uid != request.uid || own.st_dev != st.st_dev)
            return false;
    }
    return true;
}

// Why the folder `name` of `folder` could not be opened as a real folder:
// a link there answers ELOOP or ENOTDIR, as the kernel has it.
Outcome whyNotOpened(int folder, const char *name, int error)
{
    struct stat st {};
    if (error == ENOENT)
        return {Verdict::Missing, 0};
    if (fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
        return {Verdict::LinkedFolder, 0};
    if (error == ENOTDIR || error == ELOOP)
        return {Verdict::Changed, 0};
    return {Verdict::Failed, error};
}

// The folder holding the item, reached as the item's list says; the item's
// name in it.
struct Reach {
    Outcome outcome{Verdict::Moved, 0};
    Fd folder;
    std::string name;
    dev_t dev = 0;
};

// Reached as the application's own last look reaches it: the folder it was
// found under as its path leads now (that very folder when the scan took its
// identity), every folder below it a real folder on its disk. What is
// reached is pinned by the item's own identity, looked at before and after
// the rename.
Reach reachItem(const Item &item)
{
    Reach reach;
    const std::string_view root = withoutTrailingSlashes(item.root);
    const std::string_view path = withoutTrailingSlashes(item.path);
    if (!path.starts_with(root) || (path.size() > root.size() && root != "/" && path[root.size()] != '/')) {
        reach.outcome = {Verdict::OutsideRoot, 0};
        return reach;
    }
    std::vector<std::string> parts;
    Fd folder;
    if (path == root) {
        // The searched folder itself, looked at in the folder holding it.
        std::string name;
        folder = openParentAsItLeads(path, name);
        if (name.empty() || name == "." || name == "..") {
            reach.outcome = {Verdict::OutsideRoot, 0};
            return reach;
        }
        if (!folder) {
            reach.outcome = errno == ENOENT ? Outcome{Verdict::Missing, 0} : Outcome{Verdict::Failed, errno};
            return reach;
        }
        parts.push_back(std::move(name));
    } else {
        if (!componentsOf(path.substr(root.size()), parts) || parts.empty()) {
            reach.outcome = {Verdict::OutsideRoot, 0};
            return reach;
        }
        folder = openAsItLeads(root);
        struct stat st {};
        if (!folder) {
            reach.outcome = {errno == ENOENT ? Verdict::Missing : Verdict::RootChanged, 0};
            return reach;
        }
        if (item.rootIdentity
            && (fstat(folder.get(), &st) != 0 || st.st_dev != item.rootIdentity->dev
                || st.st_ino != item.rootIdentity->ino)) {
            reach.outcome = {Verdict::RootChanged, 0};
            return reach;
        }
    }
    struct stat st {};
    if (fstat(folder.get(), &st) != 0) {
        reach.outcome = {Verdict::Failed, errno};
        return reach;
    }
    reach.dev = st.st_dev;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        Fd next(::openat(folder.get(), parts[i].c_str(), openFolder));
        if (!next) {
            reach.outcome = whyNotOpened(folder.get(), parts[i].c_str(), errno);
            return reach;
        }
        if (fstat(next.get(), &st) != 0 || st.st_dev != reach.dev) {
            reach.outcome = {Verdict::OtherDevice, 0};
            return reach;
        }
        folder = std::move(next);
    }
    reach.folder = std::move(folder);
    reach.name = parts.back();
    return reach;
}

} // namespace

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

namespace {

void stopService(const Item &item, const std::string &name, uid_t uid, const Tell &tell)
{
    switch (item.stop) {
    case Stop::None: break;
    case Stop::SystemUnit: tell({"systemctl", "disable", "--now", "--", name}); break;
    case Stop::GlobalUserUnit: tell({"systemctl", "--global", "disable", "--", name}); break;
    case Stop::LaunchdSystem: tell({"launchctl", "bootout", "system", item.path}); break;
    case Stop::LaunchdUser: tell({"launchctl", "bootout", "gui/" + std::to_string(uid), item.path}); break;
    }
}

// The restore entry's path: every byte but the unreserved ones and "/"
// percent-encoded, as the Trash's rules ask.
std::string percentEncoded(std::string_view path)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9')
            || std::strchr("-_.~/", c) != nullptr) {
            out += c;
        } else {
            out += '%';
            out += hex[byte >> 4];
            out += hex[byte & 15];
        }
    }
    return out;
}

std::string infoText(std::string_view path, std::time_t now)
{
    struct tm local {};
    localtime_r(&now, &local);
    char date[32];
    std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    return "[Trash Info]\nPath=" + percentEncoded(path) + "\nDeletionDate=" + date + "\n";
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        const ssize_t written = ::write(fd, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        text.remove_prefix(std::size_t(written));
    }
    return true;
}

void ownInside(int folderFd, dev_t dev, uid_t uid, int depth);

// Gives the user a moved entry, held by `entry` (opened O_PATH|O_NOFOLLOW,
// so a link is the link itself) and looked at through it: a folder always
// (so the user can empty it from the Trash), after everything inside it; a
// file or link only when it has no other name elsewhere, which would be
// given away with it. Each change goes through the descriptor that was
// looked at, never by a name, and a folder stays root's until its contents
// are done, so nothing can be put in the place of what was looked at.
void own(int entry, const struct stat &st, uid_t uid, int depth)
{
    if (S_ISDIR(st.st_mode)) {
        if (depth <= maxOwnDepth) {
            const Fd folder(::openat(entry, ".", openFolder));
            if (folder)
                ownInside(folder.get(), st.st_dev, uid, depth);
        }
        fchownat(entry, "", uid, gid_t(-1), AT_EMPTY_PATH);
    } else if (st.st_nlink <= 1) {
        fchownat(entry, "", uid, gid_t(-1), AT_EMPTY_PATH);
    }
}

// Gives the user what is inside a moved folder, never into another mount.
void ownInside(int folderFd, dev_t dev, uid_t uid, int depth)
{
    const int listFd = ::dup(folderFd);
    DIR *dir = listFd >= 0 ? fdopendir(listFd) : nullptr;
    if (!dir) {
        if (listFd >= 0)
            ::close(listFd);
        return;
    }
    while (const dirent *entry = readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        const Fd inner(::openat(folderFd, entry->d_name, O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat st {};
        if (inner && fstat(inner.get(), &st) == 0 && st.st_dev == dev)
            own(inner.get(), st, uid, depth + 1);
    }
    closedir(dir);
}

Outcome moveItem(const Item &item, const Trash &trash, uid_t uid, std::time_t now, const Tell &tell)
{
    Reach reach = reachItem(item);
    if (reach.outcome.verdict != Verdict::Moved)
        return reach.outcome;
    struct stat st {};
    if (fstatat(reach.folder.get(), reach.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT ? Outcome{Verdict::Missing, 0} : Outcome{Verdict::Failed, errno};
    if (!item.seen.sameAs(st))
        return {Verdict::Changed, 0};
    if (st.st_dev != reach.dev)
        return {Verdict::OtherDevice, 0};
    if (st.st_dev != trash.dev)
        return {Verdict::Failed, EXDEV};

    const std::string entry = infoText(item.path, now);
    bool stopped = false;
    for (int attempt = 1; attempt < 10000; ++attempt) {
        const std::string name = trashName(reach.name, attempt);
        const std::string infoName = name + ".trashinfo";
        const Fd info(::openat(trash.info.get(), infoName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                               0600));
        if (!info) {
            if (errno == EEXIST)
                continue;
            return {Verdict::Failed, errno};
        }
        if (!writeAll(info.get(), entry) || fchown(info.get(), uid, gid_t(-1)) != 0) {
            const int error = errno;
            unlinkat(trash.info.get(), infoName.c_str(), 0);
            return {Verdict::Failed, error};
        }
        // The service is switched off only now, its place in the Trash held:
        // a Trash that cannot take it leaves it running.
        if (!stopped) {
            stopService(item, reach.name, uid, tell);
            stopped = true;
        }
        if (renameat2(reach.folder.get(), reach.name.c_str(), trash.files.get(), name.c_str(), RENAME_NOREPLACE) != 0) {
            const int error = errno;
            unlinkat(trash.info.get(), infoName.c_str(), 0);
            if (error == EEXIST)
                continue;
            return error == ENOENT ? Outcome{Verdict::Missing, 0} : Outcome{Verdict::Failed, error};
        }
        // What the rename took is looked at once more: something put in the
        // item's place between the look and the rename goes back, and is
        // given to nobody.
        const Fd moved(::openat(trash.files.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat took {};
        if (!moved || fstat(moved.get(), &took) != 0 || !item.seen.sameAs(took)) {
            if (renameat2(trash.files.get(), name.c_str(), reach.folder.get(), reach.name.c_str(), RENAME_NOREPLACE) == 0)
                unlinkat(trash.info.get(), infoName.c_str(), 0);
            return {Verdict::Changed, 0};
        }
        own(moved.get(), took, uid, 0);
        return {Verdict::Moved, 0};
    }
    return {Verdict::Failed, EEXIST};
}

constexpr std::pair<Verdict, std::string_view> verdictWords[] = {
    {Verdict::Moved, "moved"},
    {Verdict::Missing, "missing"},
    {Verdict::Changed, "changed"},
    {Verdict::LinkedFolder, "linked-folder"},
    {Verdict::OtherDevice, "other-device"},
    {Verdict::OutsideRoot, "outside-root"},
    {Verdict::RootChanged, "root-changed"},
    {Verdict::TrashUnusable, "trash-unusable"},
    {Verdict::Failed, "failed"},
    {Verdict::NotRun, "not-run"},
};

} // namespace

std::string encode(const Request &request)
{
    std::string out;
    putText(out, magic);
    putNumber(out, request.uid);
    putText(out, request.trash);
    putNumber(out, request.trashIdentity.dev);
    putNumber(out, request.trashIdentity.ino);
    putNumber(out, request.items.size());
    for (const Item &item : request.items) {
        putText(out, item.root);
        if (item.rootIdentity) {
            putNumber(out, item.rootIdentity->dev);
            putNumber(out, item.rootIdentity->ino);
        } else {
            putText(out, {});
            putText(out, {});
        }
        putText(out, item.path);
        putNumber(out, item.seen.kind);
        putNumber(out, item.seen.dev);
        putNumber(out, item.seen.ino);
        putNumber(out, item.seen.size);
        putNumber(out, item.seen.modified.tv_sec);
        putNumber(out, item.seen.modified.tv_nsec);
        putNumber(out, int(item.stop));
    }
    return out;
}

std::optional<Request> decode(std::string_view input)
{
    if (input.size() > maxInput)
        return std::nullopt;
    Fields fields(input);
    Request request;
    std::size_t count = 0;
    if (fields.text() != magic || !fields.number(request.uid) || !fields.path(request.trash)
        || !fields.number(request.trashIdentity.dev) || !fields.number(request.trashIdentity.ino)
        || !fields.number(count) || count > maxItems)
        return std::nullopt;
    request.items.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        Item item;
        std::optional<dev_t> rootDev;
        std::optional<ino_t> rootIno;
        int stop = 0;
        if (!fields.path(item.root) || !fields.optionalNumber(rootDev) || !fields.optionalNumber(rootIno)
            || rootDev.has_value() != rootIno.has_value() || !fields.path(item.path) || !fields.number(item.seen.kind)
            || !fields.number(item.seen.dev) || !fields.number(item.seen.ino) || !fields.number(item.seen.size)
            || !fields.number(item.seen.modified.tv_sec) || !fields.number(item.seen.modified.tv_nsec)
            || !fields.number(stop) || stop < int(Stop::None) || stop > int(Stop::LaunchdUser))
            return std::nullopt;
        if (rootDev)
            item.rootIdentity = FolderIdentity{*rootDev, *rootIno};
        item.stop = Stop(stop);
        request.items.push_back(std::move(item));
    }
    if (!fields.done())
        return std::nullopt;
    return request;
}

std::vector<Outcome> run(const Request &request, std::time_t now, const Tell &tell)
{
    Trash trash;
    if (!openTrash(request, trash))
        return std::vector<Outcome>(request.items.size(), Outcome{Verdict::TrashUnusable, 0});
    std::vector<Outcome> outcomes;
    outcomes.reserve(request.items.size());
    for (const Item &item : request.items)
        outcomes.push_back(moveItem(item, trash, request.uid, now, tell));
    return outcomes;
}

std::string reportOf(const std::vector<Outcome> &outcomes)
{
    std::string out;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
        for (const auto &[verdict, word] : verdictWords) {
            if (verdict == outcomes[i].verdict) {
                out += std::to_string(i) + ' ' + std::string(word) + ' ' + std::to_string(outcomes[i].error) + '\n';
                break;
            }
        }
    }
    return out;
}

std::vector<Outcome> readReport(std::string_view report, std::size_t count)
{
    std::vector<Outcome> outcomes(count);
    while (!report.empty()) {
        const std::size_t end = report.find('\n');
        std::string_view line = report.substr(0, end);
        report = end == std::string_view::npos ? std::string_view() : report.substr(end + 1);
        const std::size_t first = line.find(' ');
        const std::size_t second = line.rfind(' ');
        if (first == std::string_view::npos || second == first)
            continue;
        std::size_t index = 0;
        int error = 0;
        const std::string_view indexText = line.substr(0, first);
        const std::string_view errorText = line.substr(second + 1);
        const std::string_view word = line.substr(first + 1, second - first - 1);
        if (std::from_chars(indexText.data(), indexText.data() + indexText.size(), index).ec != std::errc()
            || std::from_chars(errorText.data(), errorText.data() + errorText.size(), error).ec != std::errc()
            || index >= count)
            continue;
        for (const auto &[verdict, known] : verdictWords)
            if (known == word)
                outcomes[index] = {verdict, error};
    }
    return outcomes;
}

int serve(std::string_view input, std::string &report, const char *pkexecUid)
{
    const std::optional<Request> request = decode(input);
    if (!request) {
        std::fputs("varrelo-mover: the list is not well formed\n", stderr);
        return 2;
    }
    // pkexec says who asked; the Trash and the ownership are that user's only.
    if (pkexecUid) {
        uid_t caller = 0;
        const std::string_view text(pkexecUid);
        if (std::from_chars(text.data(), text.data() + text.size(), caller).ec != std::errc() || caller != request->uid) {
            std::fputs("varrelo-mover: the list is not the caller's\n", stderr);
            return 2;
        }
    } else if (geteuid() != 0 && request->uid != geteuid()) {
        std::fputs("varrelo-mover: the list is another account's\n", stderr);
        return 2;
    }
    const std::vector<Outcome> outcomes = run(*request, std::time(nullptr), tellSystem);
    report = reportOf(outcomes);
    for (const Outcome &outcome : outcomes)
        if (outcome.verdict != Verdict::Moved && outcome.verdict != Verdict::Missing)
            return 1;
    return 0;
}

std::string trashName(const std::string &name, int attempt)
{
    const std::string suffix = attempt > 1 ? ' ' + std::to_string(attempt) : std::string();
    const std::size_t room = NAME_MAX - std::string_view(".trashinfo").size() - suffix.size();
    std::size_t keep = std::min(name.size(), room);
    // Never cut inside a UTF-8 character: step back over continuation bytes.
    if (keep < name.size())
        while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80)
            --keep;
    return name.substr(0, keep) + suffix;
}

} // namespace AdminMover
