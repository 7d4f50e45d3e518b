#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// One large file found by the walk of the home folder.
struct BigFile
{
    QString url;    // absolute path, as the walk found it
    qint64 size = 0; // allocated bytes
    std::optional<QDateTime> lastOpened;

    QString id() const { return url; }
    bool operator==(const BigFile &) const = default;
};
