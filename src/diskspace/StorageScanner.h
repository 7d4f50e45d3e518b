#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// Turns folders into trees of measured items for the disk map, as plain
// values a worker thread builds and the storage model presents. Files below
// the fold size are summed into one item per folder, packages are measured
// whole, links count nothing, and a walk stays on the file system it starts on.
namespace StorageScanner {

inline constexpr qint64 foldBelow = 20'971'520;
// The name of the node a folder's small files fold into.
inline const QString foldedName = QStringLiteral("Arquivos menores");

// Why the move would leave a measured item, worst last: a folder in it that
// could not be listed, a folder in it (or holding it) another account may
// write in, another account's entry in it, a disk mounted inside it.
enum class Held : quint8 { No, Unlisted, OthersMayWrite, OtherAccount, HoldsMount };

// One measured item and what it holds.
struct Measured
{
    // The item's name in its folder, as the file system's bytes; empty for a
    // folder's folded small files.
    std::string name;
    qint64 size = 0; // allocated bytes, each file counted once per measure
    bool isDirectory = false; // false for a file and for a package measured whole
    bool isOther = false;     // a folder's small files, folded into one
    Held held = Held::No;     // judged as the move judges it, on the same walk
    // The item as the walk found it (ItemIdentity::digest), 0 for none. It
    // fills what would be padding after the two flags: a map of a million
    // items holds it at no cost.
    quint32 seen = 0;
    // Largest first; among equal sizes the first found stays first, and the
    // folded files come after every child of their size.
    std::vector<Measured> children;

    Measured() = default;
    Measured(Measured &&) = default;
    Measured &operator=(Measured &&) = default;
    // Trees can be very deep: the descendants are freed one by one rather
    // than each level freeing the next.
    ~Measured();
};

// Called once per item (its path as the file system's bytes), from a worker
// thread, as soon as the item is measured; none when the item gave none.
using ItemCallback = std::function<void(const QByteArray &path, std::optional<Measured> item)>;

// Measures the entries of one folder at once and reports each as it
// finishes. An entry that is another file system's mount point gives none.
// Each item and what it holds are judged as the move judges them (Held).
// Blocks until every item has been reported.
void scan(const QByteArrayList &paths, const ItemCallback &onItem);

// Measures one item and everything below it; none for a link or an item
// that cannot be read. Blocking.
[[nodiscard]] std::optional<Measured> build(const QString &path);

// One part of the space outside the home folder.
struct OutsidePart
{
    QByteArray path;
    QString name; // null: the last part of `path`
    QString note;
    Measured measured;
};

// The space outside the home folder, largest first (the table's order among
// equal sizes): the system's own folders (/usr, /var, /opt, /boot, /srv) and
// the other users' homes, each walked on the home's file system, then every
// other disk mounted on the machine as one item of its used bytes, named by
// its mount point. Blocking.
[[nodiscard]] std::vector<OutsidePart> outsideHome();

// Bytes in use on the file system mounted at `path`; 0 when it cannot tell.
[[nodiscard]] qint64 volumeUsed(const QString &path);

} // namespace StorageScanner
