#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// What the pages' folder chooser shows: the folders inside one folder.
class FolderListing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit FolderListing(QObject *parent = nullptr);

    // The visible folders directly inside `folder`, by name, as absolute
    // paths; links to folders are left out, so the chooser never leaves the
    // tree it walks. Empty when `folder` cannot be listed.
    static QStringList subfolders(const QString &folder);
    // Lists `folder`'s subfolders off the GUI thread, since a large or
    // remote folder lists slowly; `listed` brings them.
    Q_INVOKABLE void request(const QString &folder);
    // The folder above `folder`; "/" stays "/".
    Q_INVOKABLE static QString parentOf(const QString &folder);
    Q_INVOKABLE static QString home();
    // `folder` as the chooser heads its list: the home written "~".
    Q_INVOKABLE static QString shown(const QString &folder);
    // The last path component, "/" for the root.
    Q_INVOKABLE static QString nameOf(const QString &folder);

    // Test seam: what lists a folder.
    void setLister(std::function<QStringList(const QString &)> lister);

signals:
    void listed(const QString &folder, const QStringList &folders);

private:
    std::function<QStringList(const QString &)> m_lister = &FolderListing::subfolders;
};
