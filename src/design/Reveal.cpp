/*
 * Shows an item by falling back in steps: the file manager's service, then a folder opened by the
 * desktop, then the notShown signal. Each step runs only when the one before reports failure, and
 * a web page goes straight from the browser to the signal. The singleton holds the replaceable
 * functions behind these steps, and an empty one means the default is chosen at the time of use.
 */
#include "Reveal.h"

#include "Locations.h"
#include "NativePath.h"
#include "OutsideText.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDesktopServices>
#include <QFile>
#include <QQmlEngine>

#include <sys/stat.h>

namespace {

void showOnTheBus(const QUrl &url, std::function<void(bool)> done)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a bus `done` runs before this returns; otherwise it runs later, from the event loop,
    // so callers must allow for both.
    if (!bus.isConnected()) {
        done(false);
        return;
    }
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    request << QStringList{url.toString(QUrl::FullyEncoded)} << QString();
    // Asynchronous, so a bus that takes its time never holds the window.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(request), qApp);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher *w) {
                         // A missing service arrives as an error reply too, which is what starts
                         // the fallback to opening a folder.
                         done(!w->isError());
                         w->deleteLater();
                     });
}

// A file address's path as its bytes; toLocalFile would read a name that is
// not text as replacement characters, which name another file.
QByteArray pathOf(const QUrl &url)
{
    // "%FF" becomes the single byte 0xFF, which is not valid UTF-8 but can stand in a file name.
    return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1());
}

bool openWithTheDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

} // namespace

Reveal &Reveal::shared()
{
    static Reveal reveal;
    return reveal;
}

Reveal *Reveal::create(QQmlEngine *, QJSEngine *)
{
    // The object is a function's static, so a QML engine must not take ownership and delete it.
    QQmlEngine::setObjectOwnership(&shared(), QQmlEngine::CppOwnership);
    return &shared();
}

void Reveal::setDesktop(Desktop desktop)
{
    shared().m_desktop = std::move(desktop);
}

QUrl Reveal::folderOf(const QUrl &url)
{
    const QByteArray path = pathOf(url);
    const qsizetype slash = path.lastIndexOf('/');
    // "/home/a" gives "/home"; "/a" has its slash at 0 and gives the root, as does a path with no
    // slash.
    return NativePath::url(slash > 0 ? path.left(slash) : QByteArray("/"));
}

QUrl Reveal::shownFolder(const QUrl &url)
{
    // A folder, not a link to one: the link is shown where it stands.
    struct stat st {};
    // lstat does not follow links, so a link to a folder gives the folder holding the link. An
    // item that cannot be examined, such as one already deleted, takes that way too.
    return ::lstat(pathOf(url).constData(), &st) == 0 && S_ISDIR(st.st_mode) ? url : folderOf(url);
}

void Reveal::inFileManager(const QUrl &url)
{
    if (!url.isLocalFile()) {
        qWarning("not a file to show in its folder: %s", qPrintable(url.toString()));
        return;
    }
    const Desktop &desktop = shared().m_desktop;
    const auto showItems = desktop.showItems ? desktop.showItems : showOnTheBus;
    const auto openFolder = desktop.openFolder ? desktop.openFolder : openWithTheDesktop;
    // The lambda keeps its own copies of `url` and `openFolder`, as the answer may come after this
    // function has returned or setDesktop() has replaced the parts.
    showItems(url, [url, openFolder](bool shown) {
        if (shown)
            return;
        const QUrl folder = shownFolder(url);
        if (openFolder(folder))
            return;
        // Sent from the shared object, the one create() hands to QML, so handlers there receive
        // it.
        emit shared().notShown(QStringLiteral("Não deu pra mostrar na pasta"),
                               QStringLiteral("Nenhum gerenciador de arquivos respondeu, e nenhum programa abriu a pasta “")
                                   + outsideText(NativePath::shown(QFile::decodeName(pathOf(folder)), Locations::home()))
                                   + QStringLiteral("”."));
    });
}

void Reveal::inBrowser(const QUrl &page)
{
    const Desktop &desktop = shared().m_desktop;
    if ((desktop.openPage ? desktop.openPage : openWithTheDesktop)(page))
        return;
    emit shared().notShown(QStringLiteral("Não deu pra abrir a página"),
                           QStringLiteral("Nenhum navegador abriu “") + outsideText(page.toString()) + QStringLiteral("”."));
}
