#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

// One file found by the duplicate search.
struct DupFile
{
    QString url; // absolute path, as the walk found it
    std::optional<QDateTime> created;

    QString id() const { return url; }
    bool operator==(const DupFile &) const = default;
};

// A set of identical files, oldest first.
struct DupGroup
{
    QUuid id = QUuid::createUuid();
    qint64 size = 0; // logical bytes of each copy
    QList<DupFile> files;

    // What keeping one copy would free.
    qint64 wasted() const { return size * (files.size() - 1); }
    bool operator==(const DupGroup &) const = default;
};
