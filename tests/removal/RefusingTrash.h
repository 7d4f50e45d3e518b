#pragma once

#include "Locations.h"
#include "Trash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <functional>
#include <utility>

// A Trash that refuses, without permission, every path `refuses` names and
// takes every other into the test home's Trash.
inline Trash::Movers refusingTrashIf(std::function<bool(const QString &path)> refuses)
{
    return {.item = [refuses = std::move(refuses)](const QString &path) -> std::optional<Trash::MoveError> {
        if (refuses(path))
            return Trash::MoveError{EACCES};
        QDir().mkpath(Locations::trashFiles());
        if (!QFile::rename(path, Locations::trashFiles() + QLatin1Char('/') + QFileInfo(path).fileName()))
            return Trash::MoveError{EIO};
        return std::nullopt;
    }};
}

// A stand-in Trash that takes every path into the test home's Trash.
inline Trash::Movers standInTrash()
{
    return refusingTrashIf([](const QString &) { return false; });
}

// The same, refusing one path only.
inline Trash::Movers refusingTrash(const QString &refused)
{
    return refusingTrashIf([refused](const QString &path) { return path == refused; });
}
