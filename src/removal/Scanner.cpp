#include "Scanner.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int statFlags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT;
constexpr int dirOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY;

// How many folders of one walk may be open at once. Deeper trees park their
// lowest open folders (closed, with the read position kept) and reopen them
// by name when the walk climbs back, so any depth fits in a few descriptors.
constexpr size_t maxOpenFolders = 64;

struct Frame {
    DIR *dir = nullptr; // null while parked
    long position = 0;  // telldir cookie of a parked folder
    size_t nameOffset = 0; // where its name starts in Walk::names (unused for the root)
};

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// An explicit depth-first walk with folder descriptors: no recursion, no path
// rebuilding, and no allocation per entry (names of the folders on the stack
// share one buffer).
class Walk
{
public:
    explicit Walk(QByteArray root) : m_root(std::move(root)) {}
    ~Walk()
    {
        for (Frame &f : m_stack)
            if (f.dir)
                closedir(f.dir);
    }
    Walk(const Walk &) = delete;
    Walk &operator=(const Walk &) = delete;

    qint64 run()
    {
        const int fd = ::open(m_root.constData(), dirOpenFlags);
        if (fd < 0)
            return 0;
        DIR *dir = fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return 0;
        }
        m_stack.push_back(Frame{dir, 0, 0});
        m_open = 1;

        qint64 total = 0;
        while (!m_stack.empty()) {
            if (!m_stack.back().dir && !reopenTop()) {
                pop();
                continue;
            }
            DIR *current = m_stack.back().dir;
            const dirent *entry = readdir(current);
            if (!entry) {
                pop();
                continue;
            }
            const char *name = entry->d_name;
            if (isDotOrDotDot(name) || entry->d_type == DT_LNK)
                continue;
            const int parentFd = dirfd(current);
            if (entry->d_type == DT_DIR) {
                descend(parentFd, name);
                continue;
            }
            struct stat st;
            if (fstatat(parentFd, name, &st, statFlags) != 0 || S_ISLNK(st.st_mode))
                continue;
            if (S_ISDIR(st.st_mode)) {
                descend(parentFd, name);
                continue;
            }
            total += qint64(st.st_blocks) * 512;
        }
        return total;
    }

private:
    void descend(int parentFd, const char *name)
    {
        const int fd = openat(parentFd, name, dirOpenFlags);
        if (fd < 0)
            return; // an unlistable folder counts 0
        DIR *dir = fdopendir(fd);
        if (!dir) {
            ::close(fd);
            return;
        }
        if (m_open >= maxOpenFolders)
            parkLowest();
        const size_t offset = m_names.size();
        m_names.append(name);
        m_names.push_back('\0');
        m_stack.push_back(Frame{dir, 0, offset});
        ++m_open;
    }

    void pop()
    {
        Frame &top = m_stack.back();
        if (top.dir) {
            closedir(top.dir);
            --m_open;
        }
        if (m_stack.size() > 1)
            m_names.resize(top.nameOffset);
        m_stack.pop_back();
    }

    // Open folders always form the top of the stack; the lowest of them goes.
    void parkLowest()
    {
        for (Frame &f : m_stack) {
            if (f.dir) {
                f.position = telldir(f.dir);
                closedir(f.dir);
                f.dir = nullptr;
                --m_open;
                return;
            }
        }
    }

    // The whole stack is parked: open the chain again from the root and keep
    // the upper half of the descriptor budget open, at their read positions.
    bool reopenTop()
    {
        const size_t top = m_stack.size() - 1;
        const size_t keepFrom = top + 1 > maxOpenFolders / 2 ? top + 1 - maxOpenFolders / 2 : 0;
        int fd = ::open(m_root.constData(), dirOpenFlags);
        for (size_t i = 0; fd >= 0; ++i) {
            if (i >= keepFrom) {
                DIR *dir = fdopendir(fd);
                if (!dir) {
                    ::close(fd);
                    break;
                }
                seekdir(dir, m_stack[i].position);
                m_stack[i].dir = dir;
                ++m_open;
            }
            if (i == top)
                return true;
            const int next = openat(fd, m_names.data() + m_stack[i + 1].nameOffset, dirOpenFlags);
            if (i < keepFrom)
                ::close(fd);
            fd = next;
        }
        // The tree changed under the walk: leave every folder parked again,
        // so the caller drops the top one and tries its parent.
        for (size_t i = keepFrom; i <= top; ++i) {
            if (m_stack[i].dir) {
                closedir(m_stack[i].dir);
                m_stack[i].dir = nullptr;
                --m_open;
            }
        }
        return false;
    }

    QByteArray m_root;
    std::vector<Frame> m_stack;
    std::string m_names;
    size_t m_open = 0;
};

} // namespace

namespace Scanner {

qint64 allocatedSize(const QString &path)
{
    if (path.isEmpty() || isDataless(path))
        return 0;
    const QByteArray native = QFile::encodeName(path);
    struct stat st;
    if (fstatat(AT_FDCWD, native.constData(), &st, statFlags) != 0 || S_ISLNK(st.st_mode))
        return 0;
    if (!S_ISDIR(st.st_mode))
        return qint64(st.st_blocks) * 512;
    return Walk(native).run();
}

bool isDataless(const QString &)
{
    return false;
}

} // namespace Scanner
