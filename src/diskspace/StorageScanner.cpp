#include "StorageScanner.h"

#include "FileDescriptor.h"
#include "FileIdentity.h"
#include "ItemIdentity.h"
#include "Locations.h"
#include "MountTable.h"
#include "Ownership.h"
#include "Package.h"
#include "ParallelWalk.h"
#include "Scanner.h"
#include "VolumeSpace.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace StorageScanner {

// The flags and the identity share one word: an item is no larger for it.
static_assert(sizeof(Measured) == sizeof(std::string) + sizeof(qint64) + 8 + sizeof(std::vector<Measured>));

// What the walk reads of each entry: its allocated size, its links, what
// the digest of its identity needs, and whose it is.
constexpr unsigned walkMask = STATX_BLOCKS | STATX_NLINK | STATX_INO | STATX_SIZE | STATX_MTIME | Ownership::statFields;

Measured::~Measured()
{
    std::vector<Measured> pending = std::move(children);
    while (!pending.empty()) {
        Measured last = std::move(pending.back());
        pending.pop_back();
        for (Measured &child : last.children)
            pending.push_back(std::move(child));
    }
}

namespace {

struct Item;

// Raises `held` to `by` when that is worse; any thread.
void worsen(std::atomic<Held> &held, Held by)
{
    Held now = held.load(std::memory_order_relaxed);
    while (by > now && !held.compare_exchange_weak(now, by, std::memory_order_relaxed)) {
    }
}

// What the walk keeps for one folder while it is being measured.
struct FolderState
{
    Item *item = nullptr;
    FolderState *parent = nullptr;
    size_t slot = 0;             // our place in the parent's `kept`
    bool wholeOnly = false;      // inside a package: only the total counts
    bool open = false;           // another account may write in it: all it holds stays
    std::atomic<Held> held{Held::No}; // the worst of what it holds
    std::atomic<qint64> total{0};
    std::vector<Measured> kept;  // listing order; folders and packages fill in later
    qint64 small = 0;
};

// One item handed to scan(): where its result goes.
struct Item
{
    QByteArray path;
    quint32 seen = 0; // the item's identity, as its first look found it
    Held held = Held::No; // the item itself, as its first look judged it
    Measured result;
};

// Orders a folder's children the way the map shows them and folds the files
// below the fold size into one node after them.
Measured makeFolder(std::string name, std::vector<Measured> &&children, qint64 small)
{
    Measured folder;
    folder.name = std::move(name);
    folder.isDirectory = true;
    for (Measured &c : children) {
        if (c.size < 1)
            continue;
        if (!c.isDirectory && c.size < foldBelow) {
            small += c.size;
            continue;
        }
        folder.children.push_back(std::move(c));
    }
    if (small >= 1) {
        // Named when it becomes a node.
        Measured other;
        other.isOther = true;
        other.size = small;
        folder.children.push_back(std::move(other));
    }
    std::stable_sort(folder.children.begin(), folder.children.end(),
                     [](const Measured &a, const Measured &b) { return a.size > b.size; });
    for (const Measured &c : folder.children)
        folder.size += c.size;
    return folder;
}

class Measurer final : public ParallelWalk::Visitor
{
public:
    // True the first time a file is met in this measure. Only a file with
    // other names can be met twice, so only those take the lock.
    bool firstTime(const struct statx &st)
    {
        if (st.stx_nlink < 2)
            return true;
        std::lock_guard lock(m_seenMutex);
        return m_seen.insert(FileIdentity{TreeWalk::device(st), st.stx_ino}).second;
    }

    void entry(ParallelWalk &walker, ParallelWalk::Dir &dir, const char *name, const struct statx &st) override
    {
        auto *state = static_cast<FolderState *>(dir.state);
        const bool folder = TreeWalk::isDirectory(st);
        // Judged as the move judges it, a second name of a file too.
        const bool open = folder && Ownership::othersMayWriteAt(dir.fd, name, st.stx_mode, st.stx_uid, st.stx_gid, m_user);
        const Held held = Ownership::thirdAccounts(st.stx_uid, m_user) ? Held::OtherAccount
            : open || state->open                                     ? Held::OthersMayWrite
                                                                      : Held::No;
        worsen(state->held, held);
        if (!folder && !firstTime(st))
            return;
        if (state->wholeOnly) {
            if (folder)
                walker.descend(dir, name, child(state, 0, true, open));
            else
                state->total.fetch_add(TreeWalk::allocated(st), std::memory_order_relaxed);
            return;
        }
        if (!folder) {
            const qint64 size = TreeWalk::allocated(st);
            if (size < foldBelow) {
                state->small += size;
            } else {
                Measured leaf;
                leaf.name = name;
                leaf.size = size;
                leaf.held = held;
                leaf.seen = ItemIdentity::of(st).digest();
                state->kept.push_back(std::move(leaf));
            }
            return;
        }
        const bool package = Package::matches(name);
        Measured slot;
        slot.name = name;
        slot.isDirectory = !package;
        slot.held = held;
        slot.seen = ItemIdentity::of(st).digest();
        state->kept.push_back(std::move(slot));
        walker.descend(dir, name, child(state, state->kept.size() - 1, package, open));
    }

    void finished(ParallelWalk::Dir &dir) override
    {
        auto *state = static_cast<FolderState *>(dir.state);
        if (!dir.readable)
            worsen(state->held, Held::Unlisted);
        const Held held = state->held.load();
        Measured result;
        if (state->wholeOnly) {
            result.name = std::string(dir.name());
            result.size = state->total.load();
        } else {
            result = makeFolder(std::string(dir.name()), std::move(state->kept), state->small);
        }
        if (FolderState *parent = state->parent) {
            worsen(parent->held, held);
            if (parent->wholeOnly) {
                parent->total.fetch_add(result.size, std::memory_order_relaxed);
            } else {
                Measured &slot = parent->kept[state->slot];
                slot.size = result.size;
                slot.held = std::max(slot.held, held);
                slot.children = std::move(result.children);
            }
        } else {
            // A root that could not be listed is still a node, of 0 bytes.
            state->item->result = std::move(result);
            state->item->result.seen = state->item->seen;
            state->item->result.held = std::max(state->item->held, held);
            onItem(*state->item);
        }
        delete state;
    }

    std::function<void(Item &)> onItem;

private:
    const uid_t m_user = getuid();
    std::mutex m_seenMutex;
    std::unordered_set<FileIdentity> m_seen;

    static FolderState *child(FolderState *parent, size_t slot, bool wholeOnly, bool open)
    {
        auto *s = new FolderState;
        s->item = parent->item;
        s->parent = parent;
        s->slot = slot;
        s->wholeOnly = wholeOnly;
        s->open = open;
        return s;
    }
};

// The folder holding `path`.
QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Where a measured item must lie.
struct Bounds
{
    // The item is on its parent folder's file system: a mount point gives no node.
    bool parentsDevice = false;
    // Not 0: the item is on this file system, or gives no node.
    dev_t device = 0;
};

// The folder holding the items measured, opened once for the items that
// share it, and whether another account may write in it.
struct Holder
{
    QByteArray path;
    FileDescriptor fd;
    bool open = true;

    // The item at `path`, looked at as `st`, as the move judges it; with
    // `ownOpen`, whether another account may write in the item itself.
    Held judge(const QByteArray &itemPath, const struct statx &st, uid_t user, bool *ownOpen)
    {
        if (const QByteArray folder = parentOf(itemPath); folder != path) {
            path = folder;
            fd.reset(TreeWalk::openPath(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            open = !fd || Ownership::holderOthersMayWrite(fd.get(), user);
        }
        const QByteArray name = itemPath.mid(itemPath.lastIndexOf('/') + 1);
        *ownOpen = TreeWalk::isDirectory(st)
            && (!fd || Ownership::othersMayWriteAt(fd.get(), name.constData(), st.stx_mode, st.stx_uid, st.stx_gid, user));
        return Ownership::thirdAccounts(st.stx_uid, user) ? Held::OtherAccount
            : open || *ownOpen                            ? Held::OthersMayWrite
                                                          : Held::No;
    }
};

// Marks the measured folder at `path` and each folder in it on the way to a
// disk mounted inside it (`points`, the mount table's): the move would
// carry that disk along, so none of them moves.
void markMounts(const QByteArray &path, Measured &item, const QByteArrayList &points)
{
    char real[PATH_MAX];
    const QByteArray where = ::realpath(path.constData(), real) ? QByteArray(real) : path;
    const QByteArray below = (where == "/" ? QByteArray() : where) + '/';
    for (const QByteArray &point : points) {
        if (!point.startsWith(below))
            continue;
        QByteArrayList steps = point.mid(below.size()).split('/');
        steps.removeLast();
        Measured *folder = &item;
        folder->held = Held::HoldsMount;
        for (const QByteArray &step : std::as_const(steps)) {
            const auto next = std::find_if(folder->children.begin(), folder->children.end(), [&](const Measured &c) {
                return c.isDirectory && c.name == step.toStdString();
            });
            if (next == folder->children.end())
                break;
            folder = &*next;
            folder->held = Held::HoldsMount;
        }
    }
}

// Measures items, reporting each as it finishes; a walk never leaves the file
// system its item is on.
void measure(const QByteArrayList &paths, Bounds bounds, const ItemCallback &onItem)
{
    QByteArrayList points;
    for (const MountTable::Mount &mount : MountTable::read())
        points.append(mount.point);
    Measurer measurer;
    measurer.onItem = [&](Item &item) {
        markMounts(item.path, item.result, points);
        onItem(item.path, std::move(item.result));
    };
    ParallelWalk walker(measurer, walkMask);
    const uid_t user = getuid();
    Holder holder;
    std::vector<std::unique_ptr<Item>> items;
    // The items are mostly one folder's entries: its device is read once.
    QByteArray knownParent;
    dev_t knownParentDevice = 0;
    for (const QByteArray &path : paths) {
        struct statx st {};
        if (Scanner::isDataless(QFile::decodeName(path)) || !TreeWalk::status(path, st, walkMask)
            || TreeWalk::isLink(st) || (bounds.device != 0 && TreeWalk::device(st) != bounds.device)) {
            onItem(path, std::nullopt);
            continue;
        }
        bool open = false;
        const Held held = holder.judge(path, st, user, &open);
        if (!TreeWalk::isDirectory(st)) {
            Measured leaf;
            leaf.size = measurer.firstTime(st) ? TreeWalk::allocated(st) : 0;
            leaf.held = held;
            leaf.seen = ItemIdentity::of(st).digest();
            onItem(path, std::move(leaf));
            continue;
        }
        if (bounds.parentsDevice) {
            const QByteArray parentPath = parentOf(path);
            if (parentPath != knownParent) {
                struct statx parent {};
                if (!TreeWalk::status(parentPath, parent, 0)) {
                    onItem(path, std::nullopt);
                    continue;
                }
                knownParent = parentPath;
                knownParentDevice = TreeWalk::device(parent);
            }
            if (knownParentDevice != TreeWalk::device(st)) {
                onItem(path, std::nullopt);
                continue;
            }
        }
        const dev_t required = TreeWalk::device(st);
        auto item = std::make_unique<Item>();
        item->path = path;
        item->seen = ItemIdentity::of(st).digest();
        item->held = held;
        auto *state = new FolderState;
        state->item = item.get();
        state->open = open;
        state->wholeOnly = Package::matches(std::string_view(path.constData() + path.lastIndexOf('/') + 1));
        walker.addRoot(path, state, required);
        items.push_back(std::move(item));
    }
    walker.run();
}

} // namespace

void scan(const QByteArrayList &paths, const ItemCallback &onItem)
{
    measure(paths, {.parentsDevice = true}, onItem);
}

std::optional<Measured> build(const QString &path)
{
    std::optional<Measured> result;
    measure({QFile::encodeName(path)}, {}, [&](const QByteArray &, std::optional<Measured> item) {
        result = std::move(item);
    });
    return result;
}

qint64 volumeUsed(const QString &path)
{
    const std::optional<VolumeSpace> space = VolumeSpace::of(path);
    return space ? std::max<qint64>(space->total - space->free, 0) : 0;
}

namespace {

// The system's own folders, walked on the home's file system; the words are
// this machine's, in place of the other system's tables.
struct SystemFolder
{
    const char *path;
    const char *note;
};
constexpr SystemFolder systemFolders[] = {
    {"/usr", "Programas e bibliotecas do sistema, instalados pelos pacotes."},
    {"/var", "Dados do sistema: registros, caches de pacotes, bancos de dados e contêineres."},
    {"/opt", "Programas instalados à parte, fora dos pacotes do sistema."},
    {"/boot", "Kernels e arquivos de inicialização."},
    {"/srv", "Dados que este computador serve pra rede."},
};
const char *const otherHomeNote = "Pasta de outro usuário.";

// A mounted file system that holds a disk's data: a device node as its
// source, not a package image.
bool isDisk(const MountTable::Mount &mount)
{
    return mount.source.startsWith("/dev/") && mount.type != "squashfs";
}

bool contains(const QByteArray &folder, const QByteArray &path)
{
    return path == folder || path.startsWith(folder.endsWith('/') ? folder : folder + '/');
}

} // namespace

std::vector<OutsidePart> outsideHome()
{
    const QByteArray home = QFile::encodeName(QDir::cleanPath(Locations::home()));
    struct statx homeStatus {};
    const bool homeKnown = TreeWalk::status(home, homeStatus, STATX_INO);
    const dev_t homeDevice = homeKnown ? TreeWalk::device(homeStatus) : 0;

    // The system's folders and the other users' homes; a folder that holds
    // the home would count it twice and is left out.
    QByteArrayList folders;
    QHash<QByteArray, QString> notes;
    const auto add = [&](const QByteArray &path, const char *note) {
        if (contains(path, home))
            return;
        folders.append(path);
        notes.insert(path, QString::fromUtf8(note));
    };
    for (const SystemFolder &row : systemFolders)
        add(QFile::encodeName(Locations::system(QString::fromUtf8(row.path))), row.note);
    const QByteArray homes = QFile::encodeName(Locations::system(QStringLiteral("/home")));
    for (const QByteArray &name : TreeWalk::list(homes)) {
        const QByteArray path = homes + '/' + name;
        struct statx st {};
        if (!TreeWalk::status(path, st, STATX_INO) || !TreeWalk::isDirectory(st))
            continue;
        if (homeKnown && TreeWalk::device(st) == homeDevice && st.stx_ino == homeStatus.stx_ino)
            continue;
        add(path, otherHomeNote);
    }

    std::vector<OutsidePart> parts;
    std::mutex partsMutex;
    // Only what takes room on the home's disk: a folder that is a mount of
    // its own shows as a volume below.
    measure(folders, {.device = homeKnown ? homeDevice : 0}, [&](const QByteArray &path, std::optional<Measured> item) {
        if (!item)
            return;
        std::lock_guard lock(partsMutex);
        parts.push_back({path, {}, notes.value(path), std::move(*item)});
    });
    // The walks finish in any order; the table's order breaks ties.
    std::sort(parts.begin(), parts.end(), [&](const OutsidePart &a, const OutsidePart &b) {
        return folders.indexOf(a.path) < folders.indexOf(b.path);
    });

    // Every other disk mounted on this machine, once each.
    QSet<dev_t> seen;
    if (homeKnown)
        seen.insert(homeDevice);
    for (const MountTable::Mount &mount : MountTable::read()) {
        if (!isDisk(mount) || seen.contains(mount.device))
            continue;
        seen.insert(mount.device);
        const QString point = QFile::decodeName(mount.point);
        const qint64 used = volumeUsed(point);
        if (used < 1)
            continue;
        OutsidePart volume{mount.point, point,
                           QStringLiteral("Outro disco (%1), com espaço próprio: não ocupa o disco da sua pasta.")
                               .arg(QString::fromUtf8(mount.type)),
                           {}};
        volume.measured.size = used;
        parts.push_back(std::move(volume));
    }

    std::stable_sort(parts.begin(), parts.end(),
                     [](const OutsidePart &a, const OutsidePart &b) { return a.measured.size > b.measured.size; });
    return parts;
}

} // namespace StorageScanner
