#pragma once

#include "ItemIdentity.h"
#include "NativePath.h"
#include "SearchRoot.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

// One file or folder attributed to an application.
struct Leftover
{
    QString url;            // its path, for display and reports
    qint64 size = 0;        // allocated bytes when it was found
    QString place;          // the label of the folder it was found in
    QString reason;         // why it was attributed to the application
    bool defaultOn = false; // ticked unless the user unticks it
    QByteArray path;        // the same path as the file system's bytes, for moving it
    SearchRoot root;        // the folder searched to find it, as the search found it; the move
                            // looks at it again from there
    std::optional<ItemIdentity> seen = {}; // the item as the search measured it
    bool sizeKnown = true; // false when the search could not read all of it: `size` is then not its size
    // The move would leave it by its own rules (another account's entry in
    // it, a disk mounted inside, ...): `reason` says why, and it cannot be
    // ticked.
    bool refused = false;

    // One search never gives two leftovers with the same id.
    QString id() const { return NativePath::key(nativePath()); }
    QByteArray nativePath() const { return path.isEmpty() ? QFile::encodeName(url) : path; }
    bool operator==(const Leftover &) const = default;
};

// The leftovers of one application no longer installed, or the updaters
// and folders of a vendor none of whose applications is installed.
struct OrphanGroup
{
    QString bundleID; // the root identifier, or "<vendor> — atualizador"; from a name that is not
                      // text, its bytes' key (NativePath::key), shown by NativePath::shownKey
    QList<Leftover> items;

    QString id() const { return bundleID; }
    qint64 total() const
    {
        qint64 sum = 0;
        for (const Leftover &item : items)
            sum += item.size;
        return sum;
    }
    // What of it may go: every item but those the rules hold back, which
    // the finder or the last move left unticked, saying why. A group
    // counts, and moves, only these.
    QList<Leftover> movable() const
    {
        QList<Leftover> some;
        for (const Leftover &item : items)
            if (item.defaultOn)
                some.append(item);
        return some;
    }
    qint64 movableTotal() const
    {
        qint64 sum = 0;
        for (const Leftover &item : items)
            if (item.defaultOn)
                sum += item.size;
        return sum;
    }
    bool operator==(const OrphanGroup &) const = default;
};
