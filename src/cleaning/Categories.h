#pragma once

#include "SearchRoot.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QtQmlIntegration>

// One junk category: the folders whose direct entries are disposable.
struct CleanupCategory {
    Q_GADGET
    QML_VALUE_TYPE(cleanupCategory)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString detail MEMBER detail CONSTANT)
    Q_PROPERTY(QString symbol MEMBER symbol CONSTANT)
    Q_PROPERTY(QStringList roots MEMBER roots CONSTANT)

public:
    QString id;
    QString name;
    QString detail;
    QString symbol;
    QStringList roots; // absolute folder paths, in scan order

    friend bool operator==(const CleanupCategory &, const CleanupCategory &) = default;
};

// One entry found directly inside a category's root.
struct JunkItem {
    Q_GADGET
    QML_VALUE_TYPE(junkItem)
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(QString url MEMBER url CONSTANT)
    Q_PROPERTY(qint64 size MEMBER size CONSTANT)

public:
    QUuid id;    // new on every scan, so nothing keyed by it outlives the scan
    QString url; // absolute path of the file, folder or package, for display
    qint64 size = 0; // allocated bytes at scan time, at least 1
    QByteArray path; // the same path as the file system's bytes, for the move
    SearchRoot root; // the category root it was found in, from which the move looks at it again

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
