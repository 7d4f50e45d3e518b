#include "ContentCompare.h"

#include "TreeWalk.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace DuplicateFinder {

namespace {

// The buffers of one side-by-side comparison together.
constexpr qint64 batchBytes = 4 * chunkBytes;

// Opens a file for reading if it is still the one listed. A path longer than
// the system's limit is opened folder by folder from the root.
int openListed(const Candidate &c)
{
    int fd = c.fd >= 0 ? fcntl(c.fd, F_DUPFD_CLOEXEC, 0)
                       : TreeWalk::openPath(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = TreeWalk::openPath(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE, &st) != 0 || TreeWalk::device(st) != c.dev
        || st.stx_ino != c.ino || qint64(st.stx_size) != c.size) {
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

std::vector<bool> sameAs(const Candidate &reference, const Set &batch, CompareBuffers &buffers)
{
    const qint64 size = reference.size;
    // Never more buffer than the file: small files are compared by the many.
    const qint64 chunk = std::clamp<qint64>(std::min(batchBytes / qint64(batch.size() + 1), size), 1, chunkBytes);
    std::vector<bool> same(batch.size(), false);
    const int refFd = openListed(reference);
    if (refFd < 0)
        return same;
    posix_fadvise(refFd, 0, size, POSIX_FADV_SEQUENTIAL);
    std::vector<int> fds(batch.size(), -1);
    for (size_t i = 0; i < batch.size(); ++i) {
        fds[i] = openListed(*batch[i]);
        if (fds[i] >= 0)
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
