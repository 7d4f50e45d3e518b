#include "SingleInstance.h"

#include "Locations.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString lockPath(const QString &folder)
{
    return folder + QStringLiteral("/varrelo.lock");
}

QString socketPath(const QString &folder)
{
    return folder + QStringLiteral("/varrelo.socket");
}

// How long a later start waits for the first to answer: long enough for a
// first instance that is still opening its window.
constexpr int wakeMs = 2000;

} // namespace

SingleInstance::SingleInstance(QString folder, QObject *parent) : QObject(parent), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance()
{
    if (m_lock >= 0)
        ::close(m_lock);
}

QString SingleInstance::folder()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(QFile::decodeName(runtime)).exists())
        return QFile::decodeName(runtime);
    return Locations::cache() + QStringLiteral("/Varrelo");
}

bool SingleInstance::acquire()
{
    QDir().mkpath(m_folder);
    const QByteArray path = QFile::encodeName(lockPath(m_folder));
    m_lock = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Without a lock file nothing can be told apart: this start goes on alone.
    if (m_lock < 0)
        return true;
    if (flock(m_lock, LOCK_EX | LOCK_NB) != 0) {
        ::close(m_lock);
        m_lock = -1;
        return false;
    }
    // A socket left by a run that ended without cleaning up is ours to take.
    const QString socket = socketPath(m_folder);
    QLocalServer::removeServer(socket);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *peer = m_server->nextPendingConnection()) {
            connect(peer, &QLocalSocket::disconnected, peer, &QObject::deleteLater);
            peer->disconnectFromServer();
            emit woken();
        }
    });
    if (!m_server->listen(socket))
        qWarning("another start cannot reach this one: %s", qPrintable(m_server->errorString()));
    return true;
}

bool SingleInstance::wakeFirst() const
{
    QLocalSocket socket;
    socket.connectToServer(socketPath(m_folder));
    if (!socket.waitForConnected(wakeMs))
        return false;
    socket.disconnectFromServer();
    return true;
}
