#include "DuplicateFinder.h"

#include "Locations.h"
#include "Scanner.h"
#include "Walk.h"

#include <QCryptographicHash>
#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <set>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace DuplicateFinder {

namespace {

constexpr qint64 headBytes = 1'048'576;

struct Candidate
{
    std::string path;
    qint64 size;
    dev_t dev;
    ino_t ino;
    std::optional<QDateTime> created;
};

class Lister final : public Walk::Visitor
{
public:
    Lister(qint64 minSize, std::string home) : m_minSize(minSize), m_home(std::move(home)) {}

    void entry(Walk::Walker &walker, Walk::Dir &dir, const char *name, const struct statx &st) override
    {
        if (name[0] == '.')
            return;
        if (Walk::isDirectory(st)) {
            if (Walk::isPackage(name) || (std::strcmp(name, "Library") == 0 && dir.path == m_home))
                return;
            walker.descend(dir, name, nullptr);
            return;
        }
        if (!Walk::isRegular(st) || qint64(st.stx_size) < m_minSize)
            return;
        Candidate c{dir.path, qint64(st.stx_size), Walk::device(st), st.stx_ino, std::nullopt};
        if (c.path.back() != '/')
            c.path += '/';
        c.path += name;
        if (st.stx_mask & STATX_BTIME)
            c.created = QDateTime::fromMSecsSinceEpoch(st.stx_btime.tv_sec * 1000 + st.stx_btime.tv_nsec / 1000000);
        std::lock_guard lock(m_mutex);
        m_found.push_back(std::move(c));
    }

    void finished(Walk::Dir &) override {}

    std::vector<Candidate> take() { return std::move(m_found); }

private:
    const qint64 m_minSize;
    const std::string m_home;
    std::mutex m_mutex;
    std::vector<Candidate> m_found;
};

// The SHA-256 of the first `length` bytes of a file, or nothing when the file
// is no longer the one listed or cannot be read that far: a file read only in
// part must never match another.
std::optional<QByteArray> digest(const Candidate &c, qint64 length, std::vector<char> &buffer)
{
    int fd = open(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOATIME);
    if (fd < 0 && errno == EPERM)
        fd = open(c.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    struct statx st {};
    if (statx(fd, "", AT_EMPTY_PATH, STATX_INO | STATX_SIZE, &st) != 0 || Walk::device(st) != c.dev
        || st.stx_ino != c.ino || qint64(st.stx_size) != c.size) {
        close(fd);
        return std::nullopt;
    }
    posix_fadvise(fd, 0, length, POSIX_FADV_SEQUENTIAL);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 done = 0;
    while (done < length) {
        const ssize_t n = read(fd, buffer.data(), size_t(std::min<qint64>(qint64(buffer.size()), length - done)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        hash.addData(QByteArrayView(buffer.data(), n));
        done += n;
    }
    close(fd);
    if (done != length)
        return std::nullopt;
    return hash.result();
}

// Splits files into sets whose key is equal; files without a key drop out.
template <typename Key>
std::vector<std::vector<const Candidate *>> bucket(const std::vector<const Candidate *> &files, Key key)
{
    std::map<QByteArray, std::vector<const Candidate *>> byKey;
    std::vector<QByteArray> order;
    for (const Candidate *c : files) {
        const std::optional<QByteArray> k = key(*c);
        if (!k)
            continue;
        auto [it, fresh] = byKey.try_emplace(*k);
        if (fresh)
            order.push_back(*k);
        it->second.push_back(c);
    }
    std::vector<std::vector<const Candidate *>> sets;
    for (const QByteArray &k : order)
        if (byKey[k].size() >= 2)
            sets.push_back(std::move(byKey[k]));
    return sets;
}

QString userDir(const QString &home, const QString &config, const char *key, const char *fallback)
{
    const QRegularExpression line(QStringLiteral("^XDG_%1_DIR=\"([^\"]*)\"$").arg(QLatin1String(key)),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = line.match(config);
    if (m.hasMatch()) {
        QString dir = m.captured(1);
        dir.replace(QLatin1String("$HOME"), home);
        // A folder turned off in the desktop's settings points at home itself.
        dir = QDir::cleanPath(dir);
        if (QDir::isAbsolutePath(dir) && dir != QDir::cleanPath(home))
            return dir;
    }
    return home + QLatin1Char('/') + QLatin1String(fallback);
}

} // namespace

QStringList defaultRoots()
{
    const QString home = Locations::home();
    QFile file(home + QStringLiteral("/.config/user-dirs.dirs"));
    const QString config = file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    return {userDir(home, config, "DESKTOP", "Desktop"),     userDir(home, config, "DOCUMENTS", "Documents"),
            userDir(home, config, "DOWNLOAD", "Downloads"),  userDir(home, config, "PICTURES", "Pictures"),
            userDir(home, config, "VIDEOS", "Movies"),       userDir(home, config, "MUSIC", "Music")};
}

QList<DupGroup> find(const QStringList &roots, qint64 minSize, const Progress &progress)
{
    const std::string home = QFile::encodeName(Locations::home()).toStdString();
    std::vector<Candidate> all;
    std::set<std::pair<dev_t, ino_t>> seen;
    for (const QString &root : roots) {
        progress(QStringLiteral("Listando %1…").arg(QFileInfo(root).fileName()));
        Lister lister(minSize, home);
        Walk::Walker walker(lister, STATX_SIZE | STATX_INO | STATX_BTIME);
        walker.addRoot(root, nullptr);
        walker.run();
        // Folders are listed in parallel; path order makes "first found" stable.
        std::vector<Candidate> found = lister.take();
        std::sort(found.begin(), found.end(), [](const Candidate &a, const Candidate &b) { return a.path < b.path; });
        for (Candidate &c : found) {
            // A placeholder whose data is elsewhere cannot be compared.
            if (Scanner::isDataless(QFile::decodeName(QByteArray::fromStdString(c.path))))
                continue;
            if (seen.insert({c.dev, c.ino}).second)
                all.push_back(std::move(c));
        }
    }

    std::map<qint64, std::vector<const Candidate *>, std::greater<>> bySize;
    for (const Candidate &c : all)
        bySize[c.size].push_back(&c);
    std::erase_if(bySize, [](const auto &entry) { return entry.second.size() < 2; });

    std::vector<char> buffer(headBytes);
    QList<DupGroup> groups;
    int number = 0;
    for (const auto &[size, files] : bySize) {
        progress(QStringLiteral("Comparando %1 de %2…").arg(++number).arg(bySize.size()));
        const qint64 head = std::min(size, headBytes);
        for (auto &sameHead : bucket(files, [&](const Candidate &c) { return digest(c, head, buffer); })) {
            // A head that covered the whole file already is the full digest.
            std::vector<std::vector<const Candidate *>> sets;
            if (head == size)
                sets.push_back(std::move(sameHead));
            else
                sets = bucket(sameHead, [&](const Candidate &c) { return digest(c, size, buffer); });
            for (auto &same : sets) {
                std::stable_sort(same.begin(), same.end(), [](const Candidate *a, const Candidate *b) {
                    return a->created && (!b->created || *a->created < *b->created);
                });
                DupGroup group;
                group.size = size;
                for (const Candidate *c : same)
                    group.files.append({QFile::decodeName(QByteArray::fromStdString(c->path)), c->created});
                groups.append(std::move(group));
            }
        }
    }
    std::stable_sort(groups.begin(), groups.end(),
                     [](const DupGroup &a, const DupGroup &b) { return a.wasted() > b.wasted(); });
    return groups;
}

} // namespace DuplicateFinder
