#pragma once

#include "ProcInfo.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

struct AppGroup {
    QString id;
    QString name;
    std::optional<QUrl> appURL;
    QList<ProcInfo> processes;

    qint64 totalMemory() const;
    // An application the user may ask to quit: a bundle, or an application
    // launched by the desktop, all its processes the user's own; never the
    // system's own, never ourselves.
    bool canQuit() const;
    // A group of the user's own processes of one executable, this process
    // not among them.
    bool canStop() const;
    friend bool operator==(const AppGroup &, const AppGroup &) = default;
};
