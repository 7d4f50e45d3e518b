#pragma once

#include "ItemIdentity.h"
#include "Ownership.h"
#include "SearchRoot.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>

#include "NativePath.h"
#include <optional>

// One large file found by the walk of the home folder.
struct BigFile
{
    QString url;    // absolute path, as the walk found it, for display
    qint64 size = 0; // allocated bytes
    std::optional<QDateTime> lastOpened;
    QByteArray path; // the same path as the file system's bytes, for actions
    SearchRoot root; // the folder the walk searched, from which the move looks at it again
    std::optional<ItemIdentity> seen = {}; // the file as the walk found it
    // A third account's file, or one in a folder another account may write
    // in, which the move would leave: its row says so and it is never ticked.
    Ownership::Found ownership = Ownership::Found::Nothing;

    // Stands for this file alone, also where two paths show the same text.
    QString id() const { return NativePath::key(nativePath()); }
    // The bytes to act on; a file made from a display path alone encodes it.
    QByteArray nativePath() const { return path.isEmpty() ? QFile::encodeName(url) : path; }
    bool operator==(const BigFile &) const = default;
};
