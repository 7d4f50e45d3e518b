#include "ContentCompare.h"

#include "TreeWalk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <sys/uio.h>
#include <unistd.h>

namespace DuplicateFinder {

namespace {

// The buffers of one side-by-side comparison together.
constexpr qint64 batchBytes = 4 * chunkBytes;

// A kernel without openat2, or a sandbox that refuses it: files are opened
// by their path.
std::atomic<bool> noOpenat2{false};

// Opens a file listed below a searched folder from that folder: the kernel
// follows no link and enters no other mount on the way, as the walk did not.
// -1 when it cannot; noOpenat2 set when the call itself is refused.
int openFromRoot(const Candidate &c, int flags)
{
    open_how how{};
    how.flags = quint64(flags);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS | RESOLVE_NO_XDEV;
    const char *relative = c.path.c_str() + c.below;
    int fd = int(syscall(SYS_openat2, c.rootFd, relative, &how, sizeof how));
    if (fd < 0 && errno == EPERM && (flags & O_NOATIME)) {
        how.flags = quint64(flags & ~O_NOATIME);
        fd = int(syscall(SYS_openat2, c.rootFd, relative, &how, sizeof how));
    }
    // Plain opens meet EPERM only with O_NOATIME: here it is a filter's answer.
    if (fd < 0 && (errno == ENOSYS || errno == EPERM))
        noOpenat2.store(true, std::memory_order_relaxed);
    return fd;
}

// Opens a file for reading; `beneath` tells whether it was reached from its
// searched folder (else it was opened by its path). O_NONBLOCK: a FIFO put
// in a file's place since the listing is never waited on.
int openCandidate(const Candidate &c, bool &beneath)
{
    constexpr int flags = O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    beneath = false;
    if (c.fd >= 0)
        return fcntl(c.fd, F_DUPFD_CLOEXEC, 0);
    if (reachableFromRoot(c)) {
        const int fd = openFromRoot(c, flags | O_NOATIME);
        if (fd >= 0 || (errno != ENAMETOOLONG && !noOpenat2.load(std::memory_order_relaxed))) {
            beneath = fd >= 0;
            return fd;
        }
    }
    int fd = TreeWalk::openPath(c.path.c_str(), flags | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = TreeWalk::openPath(c.path.c_str(), flags);
    return fd;
}

// Opens a file for reading if it is still the one listed. A path longer than
// the system's limit is opened folder by folder from the root.
int openListed(const Candidate &c)
{
    bool beneath = false;
    const int fd = openCandidate(c, beneath);
    if (fd < 0)
        return -1;
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO | STATX_SIZE, &st) != 0 || !TreeWalk::isRegular(st)
        || TreeWalk::device(st) != c.dev || st.stx_ino != c.ino || qint64(st.stx_size) != c.size) {
        close(fd);
        return -1;
    }
    return fd;
}

bool readFully(int fd, char *to, qint64 length, qint64 offset)
{
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = pread(fd, to + done, size_t(length - done), off_t(offset + done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

bool reachableFromRoot(const Candidate &c)
{
    return c.fd < 0 && c.rootFd >= 0 && c.below <= c.path.size() && !noOpenat2.load(std::memory_order_relaxed);
}

std::optional<XXH128_hash_t> hashRange(const Candidate &c, qint64 offset, qint64 length, std::vector<char> &buffer)
{
    const int fd = openListed(c);
    if (fd < 0)
        return std::nullopt;
    if (length > chunkBytes)
        posix_fadvise(fd, offset, length, POSIX_FADV_SEQUENTIAL);
    bool ok = true;
    XXH128_hash_t hash;
    if (length <= qint64(buffer.size())) {
        ok = readFully(fd, buffer.data(), length, offset);
        hash = XXH3_128bits(buffer.data(), size_t(length));
    } else {
        XXH3_state_t *state = XXH3_createState();
        XXH3_128bits_reset(state);
        for (qint64 done = 0; ok && done < length;) {
            const qint64 n = std::min<qint64>(qint64(buffer.size()), length - done);
            ok = readFully(fd, buffer.data(), n, offset + done);
            if (ok)
                XXH3_128bits_update(state, buffer.data(), size_t(n));
            done += n;
        }
        hash = XXH3_128bits_digest(state);
        XXH3_freeState(state);
    }
    close(fd);
    return ok ? std::optional(hash) : std::nullopt;
}

bool readWhole(const Candidate &c, char *to)
{
    bool beneath = false;
    const int fd = openCandidate(c, beneath);
    if (fd < 0)
        return false;
    // Opened by its path, it is checked as any other; from its folder it is
    // the file there now, and the read itself tells its size: one byte more
    // is asked than listed, so a file grown since reads long and one shrunk
    // reads short.
    struct statx st {};
    const bool ok = beneath
                    || (statx(fd, "", AT_EMPTY_PATH, STATX_TYPE | STATX_INO, &st) == 0 && TreeWalk::isRegular(st)
                        && TreeWalk::device(st) == c.dev && st.stx_ino == c.ino);
    char past = 0;
    iovec parts[2] = {{to, size_t(c.size)}, {&past, 1}};
    ssize_t n = -1;
    while (ok && (n = preadv(fd, parts, 2, 0)) < 0 && errno == EINTR) {
    }
    close(fd);
    // A regular file's read returns less than asked only at its end; one
    // cut short any other way counts as unreadable, never as a match.
    return n == c.size;
}

std::vector<bool> sameAs(const Candidate &reference, const Set &batch, CompareBuffers &buffers)
{
    const qint64 size = reference.size;
    // Never more buffer than the file: small files are compared by the many.
    const qint64 chunk = std::clamp<qint64>(std::min(batchBytes / qint64(batch.size() + 1), size), 1, chunkBytes);
    std::vector<bool> same(batch.size(), false);
    const int refFd = openListed(reference);
    if (refFd < 0)
        return same;
    // Read-ahead advice only for files read in more than one go.
    const bool advise = size > chunk;
    if (advise)
        posix_fadvise(refFd, 0, size, POSIX_FADV_SEQUENTIAL);
    std::vector<int> fds(batch.size(), -1);
    for (size_t i = 0; i < batch.size(); ++i) {
        fds[i] = openListed(*batch[i]);
        if (fds[i] >= 0 && advise)
            posix_fadvise(fds[i], 0, size, POSIX_FADV_SEQUENTIAL);
    }
    buffers.reserve(chunk);
    char *const mine = buffers.mine.data();
    char *const theirs = buffers.theirs.data();
    const auto drop = [&](size_t i) {
        close(fds[i]);
        fds[i] = -1;
    };
    bool readable = true;
    for (qint64 offset = 0; readable && offset < size; offset += chunk) {
        if (std::all_of(fds.begin(), fds.end(), [](int fd) { return fd < 0; }))
            break;
        const qint64 length = std::min(chunk, size - offset);
        readable = readFully(refFd, mine, length, offset);
        for (size_t i = 0; readable && i < batch.size(); ++i) {
            if (fds[i] >= 0
                && (!readFully(fds[i], theirs, length, offset) || std::memcmp(mine, theirs, size_t(length)) != 0))
                drop(i);
        }
    }
    for (size_t i = 0; i < batch.size(); ++i) {
        same[i] = readable && fds[i] >= 0;
        if (fds[i] >= 0)
            close(fds[i]);
    }
    close(refFd);
    return same;
}

std::vector<Set> sameContent(Set files, CompareBuffers &buffers)
{
    std::vector<Set> out;
    while (files.size() >= 2) {
        Set same{files.front()};
        Set rest;
        for (size_t from = 1; from < files.size(); from += batchFiles) {
            const Set batch(files.begin() + long(from), files.begin() + long(std::min(files.size(), from + batchFiles)));
            const std::vector<bool> equal = sameAs(*files.front(), batch, buffers);
            for (size_t i = 0; i < batch.size(); ++i)
                (equal[i] ? same : rest).push_back(batch[i]);
        }
        if (same.size() >= 2)
            out.push_back(std::move(same));
        files = std::move(rest);
    }
    return out;
}

} // namespace DuplicateFinder
