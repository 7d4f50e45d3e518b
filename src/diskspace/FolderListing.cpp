/*
 * Lists a folder's direct subfolders on a worker thread and works out the paths and names that go
 * with them. A request runs the current lister, by default the sorted directory read below, and
 * its result goes out through the signal. The path helpers are static, keep no state and only
 * handle text.
 */
#include "FolderListing.h"

#include "Later.h"
#include "Locations.h"
#include "NativePath.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QtConcurrent>

#include <algorithm>

FolderListing::FolderListing(QObject *parent)
    : QObject(parent)
{
}

void FolderListing::setLister(std::function<QStringList(const QString &)> lister)
{
    m_lister = std::move(lister);
}

void FolderListing::request(const QString &folder)
{
    // The folder is captured so that the signal names the request it answers: several can run at
    // once and need not end in the order they began.
    whenDone(QtConcurrent::run(m_lister, folder), this,
             [this, folder](const QStringList &folders) { emit listed(folder, folders); });
}

QStringList FolderListing::subfolders(const QString &folder)
{
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    QStringList out;
    out.reserve(entries.size());
    for (const QFileInfo &e : entries)
        out.append(e.absoluteFilePath());
    QCollator collator;
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Only the last component is compared, with digits read as numbers and case ignored: "Fotos 2"
    // comes before "fotos 10".
    std::sort(out.begin(), out.end(), [&](const QString &a, const QString &b) {
        return collator.compare(QFileInfo(a).fileName(), QFileInfo(b).fileName()) < 0;
    });
    return out;
}

QString FolderListing::parentOf(const QString &folder)
{
    // Cleaning drops a trailing slash first: "/a/b/" becomes "/a/b", whose parent is "/a".
    const QString clean = QDir::cleanPath(folder);
    const qsizetype slash = clean.lastIndexOf(QLatin1Char('/'));
    return slash > 0 ? clean.left(slash) : QStringLiteral("/");
}

QString FolderListing::home()
{
    return Locations::home();
}

QString FolderListing::shown(const QString &folder)
{
    return NativePath::shown(folder, Locations::home());
}

QString FolderListing::nameOf(const QString &folder)
{
    const QString name = QFileInfo(QDir::cleanPath(folder)).fileName();
    return name.isEmpty() ? QStringLiteral("/") : name;
}
