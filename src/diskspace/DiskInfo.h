#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The totals of one volume. `free` is what an ordinary user may still write.
struct DiskInfo
{
    Q_GADGET
    QML_VALUE_TYPE(diskInfo)
    Q_PROPERTY(qint64 total MEMBER total)
    Q_PROPERTY(qint64 free MEMBER free)

public:
    qint64 total = 0;
    qint64 free = 0;

    // None when the volume holding `path` cannot be asked.
    static std::optional<DiskInfo> of(const QString &path);

    bool operator==(const DiskInfo &) const = default;
};
