#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// Opens the desktop's file manager with an item selected: the freedesktop
// FileManager1 service over the session bus, or, where no file manager
// answers, the folder that holds the item. Reports nothing back.
class Reveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static void inFileManager(const QUrl &url);
    // The folder shown when the file manager service is missing.
    [[nodiscard]] static QUrl folderOf(const QUrl &url);
};
