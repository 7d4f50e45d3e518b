#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>
#include <QUuid>

#include "FileIdentity.h"
#include "ItemIdentity.h"
#include "NativePath.h"
#include "Ownership.h"
#include "SearchRoot.h"

#include <algorithm>
#include <optional>

// One file found by the duplicate search.
struct DupFile
{
    QString url; // absolute path, as the walk found it, for display
    std::optional<QDateTime> created;
    QByteArray path; // the same path as the file system's bytes, for actions
    qint64 allocated = 0; // bytes the copy occupies on disk: what moving it frees
    SearchRoot root; // the searched folder it was found in, from which the move looks at it again
    // Who the file was at the search; the copy that stays is read again
    // before a move only while it is still that file.
    std::optional<FileIdentity> identity;
    std::optional<ItemIdentity> seen = {}; // the file as the search listed it, for the last look before it moves
    // A third account's copy, or one in a folder another account may write
    // in, which the move would leave: never marked, and its row says why.
    Ownership::Found ownership = Ownership::Found::Nothing;
    // The user's own file at the search: only such a copy is the one that
    // stays while the group has one, since any other owner may delete or
    // rewrite theirs at any time.
    bool own = true;

    // Stands for this file alone, also where two paths show the same text.
    QString id() const { return NativePath::key(nativePath()); }
    // The bytes to act on; a file made from a display path alone encodes it.
    QByteArray nativePath() const { return path.isEmpty() ? QFile::encodeName(url) : path; }
    bool operator==(const DupFile &) const = default;
};

// A set of identical files, oldest first.
struct DupGroup
{
    QUuid id = QUuid::createUuid();
    qint64 size = 0; // logical bytes of each copy: what makes them copies
    QList<DupFile> files;

    // The copy that stays: the oldest of the user's own, or the oldest
    // where none is the user's.
    qsizetype stays() const
    {
        for (qsizetype i = 0; i < files.size(); ++i)
            if (files[i].own)
                return i;
        return 0;
    }
    // Copies of the user's own.
    qsizetype ownCopies() const { return std::count_if(files.cbegin(), files.cend(), [](const DupFile &f) { return f.own; }); }
    // What keeping only the copy that stays would free: the bytes the
    // others occupy on disk (a sparse copy frees only its allocated blocks),
    // but for a copy the move would leave (DupFile::ownership).
    qint64 wasted() const
    {
        const qsizetype kept = stays();
        qint64 bytes = 0;
        for (qsizetype i = 0; i < files.size(); ++i)
            if (i != kept && files[i].ownership == Ownership::Found::Nothing)
                bytes += files[i].allocated;
        return bytes;
    }
    bool operator==(const DupGroup &) const = default;
};
