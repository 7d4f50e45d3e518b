#pragma once

#include "ItemIdentity.h"
#include "Ownership.h"
#include "SearchRoot.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

// One junk category: the folders whose direct entries are disposable.
struct CleanupCategory {
    QString id;
    QString name;
    QString detail;
    QString symbol;
    QStringList roots; // absolute folder paths, in scan order

    friend bool operator==(const CleanupCategory &, const CleanupCategory &) = default;
};

// One entry found directly inside a category's root.
struct JunkItem {
    QUuid id;    // new on every scan, so nothing keyed by it outlives the scan
    QString url; // absolute path of the file, folder or package, for display
    qint64 size = 0; // allocated bytes at scan time, at least 1
    QByteArray path; // the same path as the file system's bytes, for the move
    SearchRoot root; // the category root it was found in, from which the move looks at it again
    std::optional<ItemIdentity> seen = {}; // the entry as the scan measured it
    // A third account's entry in it, or a folder in it that could not be
    // listed: the move would leave it, so it starts unticked, saying why.
    Ownership::Found ownership = Ownership::Found::Nothing;
    // A folder with another disk mounted somewhere inside: the move refuses
    // it, so it starts unticked too.
    bool holdsMount = false;
    // A folder of root's in it: only the password step may move it, and
    // this page has none, so it starts unticked too.
    bool rootsFolder = false;

    QString idText() const { return id.toString(QUuid::WithoutBraces); }
    // The bytes to act on; an item made from a display path alone encodes it.
    QByteArray nativePath() const { return path.isEmpty() ? QFile::encodeName(url) : path; }
    friend bool operator==(const JunkItem &, const JunkItem &) = default;
};

// The fixed table of junk categories under the user's home folder.
namespace Categories {

// The home folder the roots hang from.
QString home();
// The four categories, in table order, with roots resolved under home(),
// followed by the Linux folders that hold the same kind of files (the cache
// folder and the package managers' caches in it, pnpm's store in the data
// folder).
QList<CleanupCategory> all();

} // namespace Categories
