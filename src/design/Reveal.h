#pragma once

#include <QObject>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

class QJSEngine;
class QQmlEngine;

// Opens the desktop's file manager with an item selected: the freedesktop
// FileManager1 service over the session bus, or, where no file manager
// answers, the item itself when it is a folder, else the folder that holds
// it. Opens a web page in the
// desktop's browser. Where nothing shows it, notShown says so, for the
// window to tell the person.
class Reveal : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_DISABLE_COPY_MOVE(Reveal)

public:
    static Reveal &shared();
    static Reveal *create(QQmlEngine *, QJSEngine *);

    Q_INVOKABLE static void inFileManager(const QUrl &url);
    Q_INVOKABLE static void inBrowser(const QUrl &page);
    // The folder that holds an item, built from the address's bytes.
    [[nodiscard]] static QUrl folderOf(const QUrl &url);
    // The folder opened when the file manager service is missing: a folder
    // itself, anything else the folder that holds it.
    [[nodiscard]] static QUrl shownFolder(const QUrl &url);

    // What shows an item. `showItems` asks the file manager's service and
    // answers through `done` whether it showed the item (default: the
    // session bus, false without one); `openFolder` opens a folder and
    // `openPage` a web page, each saying whether anything took it (default:
    // the desktop's URL opener). An empty part restores its default.
    struct Desktop {
        std::function<void(const QUrl &item, std::function<void(bool shown)> done)> showItems;
        std::function<bool(const QUrl &folder)> openFolder;
        std::function<bool(const QUrl &page)> openPage = {};
    };
    static void setDesktop(Desktop desktop);

signals:
    // Nothing could show the item: `title` and `message` say so.
    void notShown(const QString &title, const QString &message);

private:
    Reveal() = default;
    Desktop m_desktop;
};
