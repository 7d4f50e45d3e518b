#pragma once

#include "ProcInfo.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

struct DevServer {
    ProcInfo process;
    QList<int> ports;
    QString project;
    std::optional<QByteArray> folder; // its working folder, the file system's bytes
    // Its working folder was deleted while it ran there: `folder` is then
    // absent, and `project` the name that folder had.
    bool folderDeleted = false;
    QString command;

    qint32 id() const { return process.pid; }
    // The Homebrew formula it runs from (below Homebrew's opt/ or Cellar/),
    // the name brew stops it by; none for a name no formula has.
    std::optional<QString> brewFormula() const;
    // Running for over an hour at under 0.1 % of one core on average.
    bool idle() const;
    friend bool operator==(const DevServer &, const DevServer &) = default;
};
