#include "SingleInstance.h"

#include "Locations.h"

#include <QFile>
#include <QSocketNotifier>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A name bound but not listened on yet is a first start between two calls,
// or one that has just ended: tried again this often, this long.
constexpr milliseconds retryPause{20};
constexpr milliseconds retryTime{2000};
// How long a later start waits for the first to answer: long enough for a
// first instance that is still opening its window.
constexpr milliseconds answerTime{5000};
// A later start's request, sent only to a holder of its own user, and the
// first's answer once it came forward.
constexpr char forward = 'F';
constexpr char heard = '!';

struct Address {
    sockaddr_un address{};
    socklen_t length = 0;
};

// The name in the abstract namespace: a leading zero byte, then the name.
Address addressOf(const QByteArray &name)
{
    Address a;
    a.address.sun_family = AF_UNIX;
    const size_t size = std::min(size_t(name.size()), sizeof a.address.sun_path - 1);
    memcpy(a.address.sun_path + 1, name.constData(), size);
    a.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size);
    return a;
}

// The user of the process at the other end of a connected socket, as the
// kernel recorded it when that end connected or listened.
std::optional<uid_t> peerUser(int fd)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || size != sizeof peer)
        return std::nullopt;
    return peer.uid;
}

QString systemError(const char *what)
{
    return QString::fromLatin1(what) + QStringLiteral(": ") + QString::fromLocal8Bit(strerror(errno));
}

} // namespace

SingleInstance::SingleInstance(QString home, QObject *parent)
    : QObject(parent), m_name(nameFor(home.isEmpty() ? Locations::home() : home))
{
}

SingleInstance::~SingleInstance()
{
    // The notifier goes before the socket it watches.
    delete m_notifier;
}

QByteArray SingleInstance::nameFor(const QString &home)
{
    QByteArray name = "varrelo." + QByteArray::number(geteuid());
    // The folder the home resolves to: two spellings of one home are one.
    // Without one to look at, every such start of the user shares a name.
    struct stat st {};
    if (::stat(QFile::encodeName(home).constData(), &st) == 0)
        name += '.' + QByteArray::number(quint64(st.st_dev), 16) + '.' + QByteArray::number(quint64(st.st_ino), 16);
    return name;
}

SingleInstance::Start SingleInstance::start()
{
    const Address name = addressOf(m_name);
    const auto address = reinterpret_cast<const sockaddr *>(&name.address);
    const Clock::time_point deadline = Clock::now() + retryTime;
    for (;;) {
        FileDescriptor own(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!own) {
            m_problem = systemError("no socket");
            return Start::Unknown;
        }
        if (::bind(own.get(), address, name.length) == 0) {
            if (::listen(own.get(), 16) != 0) {
                m_problem = systemError("cannot listen");
                return Start::Unknown;
            }
            m_listening = std::move(own);
            m_notifier = new QSocketNotifier(m_listening.get(), QSocketNotifier::Read, this);
            connect(m_notifier, &QSocketNotifier::activated, this, &SingleInstance::answer);
            return Start::First;
        }
        if (errno != EADDRINUSE) {
            m_problem = systemError("cannot take the name");
            return Start::Unknown;
        }

        // Taken: only a process of this user may be handed the request, and
        // only one of this user may stop this start.
        FileDescriptor peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!peer) {
            m_problem = systemError("no socket");
            return Start::Unknown;
        }
        const timeval patience{retryTime.count() / 1000, long(retryTime.count() % 1000) * 1000};
        setsockopt(peer.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (::connect(peer.get(), address, name.length) != 0) {
            if (errno == ECONNREFUSED && Clock::now() < deadline) {
                std::this_thread::sleep_for(retryPause);
                continue;
            }
            m_problem = systemError("the name is held, but its holder cannot be reached");
            return Start::Unknown;
        }
        const std::optional<uid_t> holder = peerUser(peer.get());
        if (!holder) {
            m_problem = systemError("the name is held, but its holder cannot be told");
            return Start::Unknown;
        }
        if (*holder != geteuid()) {
            m_problem = QStringLiteral("the name is held by the account of uid %1").arg(*holder);
            return Start::Unknown;
        }
        if (::send(peer.get(), &forward, 1, MSG_NOSIGNAL) != 1) {
            m_problem = systemError("the running start could not be asked");
            return Start::Unheard;
        }
        pollfd reply{peer.get(), POLLIN, 0};
        int ready = 0;
        do
            ready = ::poll(&reply, 1, int(answerTime.count()));
        while (ready < 0 && errno == EINTR);
        char byte = 0;
        if (ready == 1 && ::read(peer.get(), &byte, 1) == 1 && byte == heard)
            return Start::Woken;
        m_problem = QStringLiteral("the running start did not answer");
        return Start::Unheard;
    }
}

void SingleInstance::answer()
{
    for (;;) {
        FileDescriptor peer(::accept4(m_listening.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            if (errno != EAGAIN && errno != EWOULDBLOCK) {
                // Out of descriptors, say: later starts go unheard rather
                // than this window spinning on a socket it cannot serve.
                qWarning("later starts can no longer reach this one: %s", strerror(errno));
                m_notifier->setEnabled(false);
            }
            return;
        }
        if (peerUser(peer.get()) != geteuid()) {
            qWarning("a process of another account knocked on this start, and was turned away");
            continue;
        }
        // Its request follows: read when it comes, the connection closed
        // with the notifier that waits for it.
        const int fd = peer.get();
        auto *request = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(request, &QSocketNotifier::activated, this,
                [this, request, held = std::make_shared<FileDescriptor>(std::move(peer))] {
                    char byte = 0;
                    const ssize_t got = ::read(held->get(), &byte, 1);
                    if (got < 0 && (errno == EAGAIN || errno == EINTR))
                        return;
                    request->setEnabled(false);
                    request->deleteLater();
                    if (got == 1 && byte == forward) {
                        emit woken();
                        (void)!::send(held->get(), &heard, 1, MSG_NOSIGNAL);
                    }
                });
    }
}
