#include "StorageScanner.h"

#include "FileIdentity.h"
#include "Locations.h"
#include "Scanner.h"
#include "Trash.h"
#include "Package.h"
#include "ParallelWalk.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <plist/plist.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>
#include <vector>

namespace StorageScanner {

namespace {

const QString folded = QStringLiteral("Arquivos menores");

// A measured tree in plain memory, cheap to build from many threads; it
// becomes StorageNode objects once its top-level item is done.
struct Measured
{
    std::string name;
    qint64 size = 0;
    bool isDirectory = false;
    bool isOther = false;
    std::vector<Measured> children;
};

struct Item;

// What the walk keeps for one folder while it is being measured.
struct FolderState
{
    Item *item = nullptr;
    FolderState *parent = nullptr;
    size_t slot = 0;             // our place in the parent's `kept`
    bool wholeOnly = false;      // inside a package: only the total counts
    std::atomic<qint64> total{0};
    std::vector<Measured> kept;  // listing order; folders and packages fill in later
    qint64 small = 0;
};

// One item handed to scan(): where its result goes.
struct Item
{
    QByteArray path;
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
        Measured other;
        other.name = folded.toStdString();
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
        if (!folder && !firstTime(st))
            return;
        if (state->wholeOnly) {
            if (folder)
                walker.descend(dir, name, child(state, 0, true));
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
                state->kept.push_back(std::move(leaf));
            }
            return;
        }
        const bool package = Package::matches(name);
        Measured slot;
        slot.name = name;
        slot.isDirectory = !package;
        state->kept.push_back(std::move(slot));
        walker.descend(dir, name, child(state, state->kept.size() - 1, package));
    }

    void finished(ParallelWalk::Dir &dir) override
    {
        auto *state = static_cast<FolderState *>(dir.state);
        Measured result;
        if (state->wholeOnly) {
            result.name = std::string(dir.name());
            result.size = state->total.load();
        } else {
            result = makeFolder(std::string(dir.name()), std::move(state->kept), state->small);
        }
        if (FolderState *parent = state->parent) {
            if (parent->wholeOnly) {
                parent->total.fetch_add(result.size, std::memory_order_relaxed);
            } else {
                Measured &slot = parent->kept[state->slot];
                slot.size = result.size;
                slot.children = std::move(result.children);
            }
        } else {
            // A root that could not be listed is still a node, of 0 bytes.
            state->item->result = std::move(result);
            onItem(*state->item);
        }
        delete state;
    }

    std::function<void(Item &)> onItem;

private:
    std::mutex m_seenMutex;
    std::unordered_set<FileIdentity> m_seen;

    static FolderState *child(FolderState *parent, size_t slot, bool wholeOnly)
    {
        auto *s = new FolderState;
        s->item = parent->item;
        s->parent = parent;
        s->slot = slot;
        s->wholeOnly = wholeOnly;
        return s;
    }
};

// Hands a node and its descendants to the main thread, where the views
// connect to them.
void toMainThread(StorageNode *node)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        node->moveToThread(app->thread());
}

// Builds the node objects of a measured tree, top-down and without recursion,
// and hands them to the main thread.
StorageNode *toNode(Measured &&m, const QByteArray &path)
{
    const QString url = QFile::decodeName(path);
    auto *root = new StorageNode(url, QFileInfo(url).fileName(), m.isDirectory, m.isOther, m.size, {}, path);
    struct Step
    {
        Measured measured;
        StorageNode *node;
    };
    std::vector<Step> steps;
    steps.push_back({std::move(m), root});
    while (!steps.empty()) {
        Step step = std::move(steps.back());
        steps.pop_back();
        if (step.measured.children.empty())
            continue;
        QList<StorageNode *> children;
        children.reserve(qsizetype(step.measured.children.size()));
        for (Measured &c : step.measured.children) {
            // The folded node's name is ours, and it stands for its folder.
            const QString name = c.isOther ? QString::fromStdString(c.name) : QFile::decodeName(c.name.c_str());
            const QByteArray path = c.isOther ? step.node->path() : step.node->path() + '/' + c.name.c_str();
            auto *node = new StorageNode(QFile::decodeName(path), name, c.isDirectory, c.isOther, c.size, {}, path);
            children.append(node);
            steps.push_back({std::move(c), node});
        }
        step.node->setChildren(std::move(children));
    }
    toMainThread(root);
    return root;
}

// The folder holding `path`.
QByteArray parentOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

// Measures items, reporting each as it finishes. With `sameDeviceAsParent`,
// an item that is a mount point of another file system is not entered.
void measure(const QByteArrayList &paths, bool sameDeviceAsParent, const NodeCallback &onNode)
{
    Measurer measurer;
    measurer.onItem = [&](Item &item) { onNode(item.path, toNode(std::move(item.result), item.path)); };
    ParallelWalk walker(measurer, STATX_BLOCKS | STATX_NLINK);
    std::vector<std::unique_ptr<Item>> items;
    for (const QByteArray &path : paths) {
        struct statx st {};
        if (Scanner::isDataless(QFile::decodeName(path)) || !TreeWalk::status(path, st, STATX_BLOCKS | STATX_NLINK | STATX_INO)
            || TreeWalk::isLink(st)) {
            onNode(path, nullptr);
            continue;
        }
        if (!TreeWalk::isDirectory(st)) {
            Measured leaf;
            leaf.size = measurer.firstTime(st) ? TreeWalk::allocated(st) : 0;
            onNode(path, toNode(std::move(leaf), path));
            continue;
        }
        dev_t required = 0;
        if (sameDeviceAsParent) {
            struct statx parent {};
            if (!TreeWalk::status(parentOf(path), parent, 0) || TreeWalk::device(parent) != TreeWalk::device(st)) {
                onNode(path, nullptr);
                continue;
            }
            required = TreeWalk::device(st);
        }
        auto item = std::make_unique<Item>();
        item->path = path;
        auto *state = new FolderState;
        state->item = item.get();
        state->wholeOnly = Package::matches(std::string_view(path.constData() + path.lastIndexOf('/') + 1));
        walker.addRoot(path, state, required);
        items.push_back(std::move(item));
    }
    walker.run();
}

} // namespace

void scan(const QByteArrayList &paths, const NodeCallback &onNode)
{
    measure(paths, true, onNode);
}

StorageNode *build(const QString &path)
{
    StorageNode *result = nullptr;
    measure({QFile::encodeName(path)}, false, [&](const QByteArray &, StorageNode *node) { result = node; });
    return result;
}

qint64 volumeUsed(const QString &path)
{
    const QByteArray out = Trash::run(QStringLiteral("/usr/sbin/diskutil"),
                                      {QStringLiteral("info"), QStringLiteral("-plist"), path})
                               .toUtf8();
    plist_t root = nullptr;
    plist_from_memory(out.constData(), uint32_t(out.size()), &root);
    if (!root)
        return 0;
    qint64 used = 0;
    if (plist_get_node_type(root) == PLIST_DICT) {
        plist_t value = plist_dict_get_item(root, "CapacityInUse");
        if (value && plist_get_node_type(value) == PLIST_UINT) {
            uint64_t n = 0;
            plist_get_uint_val(value, &n);
            used = qint64(n);
        } else if (value && plist_get_node_type(value) == PLIST_REAL) {
            double d = 0;
            plist_get_real_val(value, &d);
            used = qint64(d);
        }
    }
    plist_free(root);
    return used;
}

StorageNode *outsideHome()
{
    struct Row
    {
        const char *path;
        const char *note;
    };
    static const Row folders[] = {
        {"/Applications", nullptr},
        {"/Library", "Apps e drivers instalados pra todos os usuários."},
        {"/opt", "Normalmente é o Homebrew."},
        {"/private/var", "Arquivos do sistema; boa parte só o macOS mexe."},
    };
    QList<StorageNode *> children;
    for (const Row &row : folders) {
        StorageNode *node = build(Locations::system(QString::fromUtf8(row.path)));
        if (!node)
            continue;
        node->setLocked(true);
        if (row.note)
            node->setNote(QString::fromUtf8(row.note));
        children.append(node);
    }
    struct Volume
    {
        const char *path;
        const char *name;
        const char *note;
    };
    static const Volume volumes[] = {
        {"/", "macOS (sistema)", "O próprio macOS. Não dá pra mexer."},
        {"/System/Volumes/Preboot", "Atualização e inicialização",
         "Cresce quando tem atualização do macOS baixada. Instale e reinicie pra liberar."},
        {"/System/Volumes/VM", "Memória virtual", "Swap do macOS. Diminui ao reiniciar."},
    };
    for (const Volume &v : volumes) {
        const qint64 used = volumeUsed(QString::fromUtf8(v.path));
        if (used < 1)
            continue;
        auto *node = new StorageNode(QString::fromUtf8(v.path), QString::fromUtf8(v.name), false, false, used);
        toMainThread(node);
        node->setLocked(true);
        node->setNote(QString::fromUtf8(v.note));
        children.append(node);
    }
    std::stable_sort(children.begin(), children.end(),
                     [](const StorageNode *a, const StorageNode *b) { return a->size() > b->size(); });
    qint64 total = 0;
    for (const StorageNode *c : children)
        total += c->size();
    // The measured folders already belong to the main thread, and a parent
    // must live in its children's thread: move the node before adopting them.
    auto *node = new StorageNode(QStringLiteral("/"), QStringLiteral("Fora da sua pasta"), true, false, total);
    toMainThread(node);
    node->setChildren(std::move(children));
    node->setLocked(true);
    node->setNote(QStringLiteral("Sistema, apps e volumes do macOS."));
    return node;
}

} // namespace StorageScanner
