#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the pages' folder chooser shows: the folders inside one folder.
class FolderListing : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The visible folders directly inside `folder`, by name, as absolute
    // paths; links to folders are left out, so the chooser never leaves the
    // tree it walks. Empty when `folder` cannot be listed.
    Q_INVOKABLE static QStringList subfolders(const QString &folder);
    // The folder above `folder`; "/" stays "/".
    Q_INVOKABLE static QString parentOf(const QString &folder);
    Q_INVOKABLE static QString home();
    // The last path component, "/" for the root.
    Q_INVOKABLE static QString nameOf(const QString &folder);
};
