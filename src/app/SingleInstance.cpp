#include "SingleInstance.h"

#include "Locations.h"
#include "OutsideText.h"

#include <QFile>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/eventfd.h>
#include <sys/file.h>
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
#include <system_error>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// A name bound but not listened on yet is a first start between two calls,
// or one that has just ended: tried again this often, this long.
constexpr milliseconds retryPause{20};
constexpr milliseconds retryTime{2000};
// How long a later start waits for the first to answer: its answering
// thread does nothing else, so only a first that is stuck takes this long.
constexpr milliseconds answerTime{5000};
// The log hears of knocks from other accounts at most this often: any
// account may knock as often as it likes.
constexpr std::chrono::minutes tellPause{1};
// A later start's request, sent only to a holder of its own user, and the
// first's answer once it heard it.
constexpr char forward = 'F';
constexpr char heard = '!';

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

// The system's reason for the last call that failed, in our own words
// after `sentence` (its own text goes to the log, never on the screen).
QString withReason(const QString &sentence)
{
    const int error = errno;
    qWarning("%s: %s", qPrintable(sentence), strerror(error));
    switch (error) {
    case EACCES: case EPERM: return sentence + QStringLiteral(" (sem permissão)");
    case EMFILE: case ENFILE: return sentence + QStringLiteral(" (arquivos abertos demais)");
    case ENOMEM: case ENOBUFS: return sentence + QStringLiteral(" (faltou memória)");
    default: return sentence;
    }
}

// "“nobody”, uid 65534", or the number alone when the account has no name.
QString accountOf(uid_t uid)
{
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd *found = nullptr;
    const QString number = QStringLiteral("uid %1").arg(uid);
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name)
        return number;
    return QStringLiteral("“") + outsideText(QString::fromLocal8Bit(found->pw_name)) + QStringLiteral("”, ") + number;
}

// "Não deu pra <doing> o canal …", with the system's reason for the last
// call that failed.
QString channelFailed(const char *doing)
{
    return withReason(QStringLiteral("Não deu pra ") + QLatin1String(doing)
                      + QStringLiteral(" o canal com que o Varrelo descobre se já está aberto"));
}

} // namespace

struct SingleInstance::Address {
    sockaddr_un address{};
    socklen_t length = 0;

    const sockaddr *get() const { return reinterpret_cast<const sockaddr *>(&address); }

    // The name in the abstract namespace: a leading zero byte, then the name.
    static Address abstract(const QByteArray &name)
    {
        Address a;
        a.address.sun_family = AF_UNIX;
        const size_t size = std::min(size_t(name.size()), sizeof a.address.sun_path - 1);
        memcpy(a.address.sun_path + 1, name.constData(), size);
        a.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size);
        return a;
    }

    // The entry `name` of the open folder `folder`, reached through the
    // descriptor itself: nothing on the folder's path is looked up again.
    static Address inFolder(int folder, const QByteArray &name)
    {
        Address a;
        a.address.sun_family = AF_UNIX;
        const QByteArray path = "/proc/self/fd/" + QByteArray::number(folder) + '/' + name;
        const size_t size = std::min(size_t(path.size()), sizeof a.address.sun_path - 1);
        memcpy(a.address.sun_path, path.constData(), size);
        a.length = socklen_t(offsetof(sockaddr_un, sun_path) + size + 1);
        return a;
    }
};

SingleInstance::SingleInstance(QString home, QByteArray runtime, QObject *parent)
    : QObject(parent), m_name(nameFor(home.isEmpty() ? Locations::home() : home)), m_runtime(std::move(runtime))
{
    m_tellPause.setSingleShot(true);
    m_tellPause.setInterval(tellPause);
    connect(&m_tellPause, &QTimer::timeout, this, [this] {
        if (m_turnedAway > 0)
            tellTurnedAway();
    });
}

SingleInstance::~SingleInstance()
{
    // The answering thread goes before the sockets it watches; the socket's
    // entry goes while the lock still keeps every other start from binding
    // one.
    if (m_answering.joinable()) {
        const uint64_t stop = 1;
        (void)!::write(m_stop.get(), &stop, sizeof stop);
        m_answering.join();
    }
    m_listening.clear();
    if (m_folder && m_lock)
        unlinkat(m_folder.get(), m_name.constData(), 0);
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
    const Start start = takeNames();
    if (start == Start::First)
        answerLaterStarts();
    return start;
}

SingleInstance::Start SingleInstance::takeNames()
{
    FileDescriptor folder = privateFolder();
    if (folder) {
        if (std::optional<Start> reached = takeFolder(folder.get()))
            return *reached;
    }
    const bool placed = m_lock.valid();
    if (std::optional<Start> reached = takeKernelName(placed)) {
        m_lock.reset();
        // Where another account can hold it, the screen says where it could not.
        if (*reached == Start::Unknown)
            m_problem += m_runtime.isEmpty()
                ? QStringLiteral(", e esta sessão não tem uma pasta de execução (XDG_RUNTIME_DIR), onde outra conta "
                                 "não entra.")
                : QStringLiteral(", e a pasta de execução desta sessão (") + outsideText(QFile::decodeName(m_runtime))
                    + QStringLiteral(") não pôde ser usada.");
        return *reached;
    }
    if (!placed)
        return Start::First;

    // A socket a start that was killed left behind is not the name of any.
    const Address address = Address::inFolder(folder.get(), m_name);
    unlinkat(folder.get(), m_name.constData(), 0);
    FileDescriptor own(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (own && ::bind(own.get(), address.get(), address.length) == 0 && ::listen(own.get(), 16) == 0) {
        listenOn(std::move(own));
        m_folder = std::move(folder);
        return Start::First;
    }
    // The lock is let go, so later starts meet this one by the kernel's
    // name; without that name either, none could.
    qWarning("no socket in the runtime folder: %s", strerror(errno));
    m_lock.reset();
    if (m_listening.empty()) {
        m_problem = channelFailed("criar") + QLatin1Char('.');
        return Start::Unknown;
    }
    return Start::First;
}

FileDescriptor SingleInstance::privateFolder()
{
    if (!m_runtime.startsWith('/'))
        return {};
    FileDescriptor folder(::open(m_runtime.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat st {};
    if (!folder || fstat(folder.get(), &st) != 0) {
        qWarning("the runtime folder %s cannot be used: %s", m_runtime.constData(), strerror(errno));
        return {};
    }
    if (st.st_uid != geteuid() || (st.st_mode & 077) != 0) {
        qWarning("the runtime folder %s is not this user's private folder", m_runtime.constData());
        return {};
    }
    return folder;
}

std::optional<SingleInstance::Start> SingleInstance::takeFolder(int folder)
{
    const QByteArray lockName = m_name + ".lock";
    const Address address = Address::inFolder(folder, m_name);
    const Clock::time_point deadline = Clock::now() + retryTime;
    for (;;) {
        // Only this user makes entries here: whatever stands at the name is
        // ours, and a link is not followed.
        FileDescriptor lock(openat(folder, lockName.constData(),
                                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600));
        struct stat st {};
        if (!lock || fstat(lock.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
            qWarning("no lock in the runtime folder: %s", lock ? "not a file" : strerror(errno));
            return std::nullopt;
        }
        // The lock goes with the process, however that ends.
        if (flock(lock.get(), LOCK_EX | LOCK_NB) == 0) {
            m_lock = std::move(lock);
            return std::nullopt;
        }
        if (errno != EWOULDBLOCK) {
            qWarning("the lock in the runtime folder cannot be taken: %s", strerror(errno));
            return std::nullopt;
        }
        // Held: its start listens, or is about to, or has just ended.
        FileDescriptor peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!peer) {
            m_problem = channelFailed("criar") + QLatin1Char('.');
            return Start::Unknown;
        }
        if (::connect(peer.get(), address.get(), address.length) == 0)
            return handOver(peer.get());
        if ((errno == ENOENT || errno == ECONNREFUSED) && Clock::now() < deadline) {
            std::this_thread::sleep_for(retryPause);
            continue;
        }
        m_problem = withReason(QStringLiteral("Uma janela do Varrelo já está aberta nesta conta, mas não deu pra falar "
                                              "com ela"))
            + QLatin1Char('.');
        return Start::Unheard;
    }
}

std::optional<SingleInstance::Start> SingleInstance::takeKernelName(bool passOver)
{
    const auto fail = [this, passOver](const QString &why) -> std::optional<Start> {
        if (passOver) {
            qWarning("the kernel's name is passed over: %s", qPrintable(why));
            return std::nullopt;
        }
        m_problem = why;
        return Start::Unknown;
    };
    const Address name = Address::abstract(m_name);
    const Clock::time_point deadline = Clock::now() + retryTime;
    for (;;) {
        FileDescriptor own(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!own)
            return fail(channelFailed("criar"));
        if (::bind(own.get(), name.get(), name.length) == 0) {
            if (::listen(own.get(), 16) != 0)
                return fail(channelFailed("abrir"));
            listenOn(std::move(own));
            return std::nullopt;
        }
        if (errno != EADDRINUSE)
            return fail(channelFailed("abrir"));

        // Taken: only a process of this user may be handed the request, and
        // only one of this user may stop this start.
        FileDescriptor peer(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
        if (!peer)
            return fail(channelFailed("criar"));
        const timeval patience{retryTime.count() / 1000, long(retryTime.count() % 1000) * 1000};
        setsockopt(peer.get(), SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
        if (::connect(peer.get(), name.get(), name.length) != 0) {
            if (errno == ECONNREFUSED && Clock::now() < deadline) {
                std::this_thread::sleep_for(retryPause);
                continue;
            }
            return fail(withReason(QStringLiteral("Outro programa está com o nome que o Varrelo usa pra saber se já "
                                                  "está aberto, e não responde")));
        }
        const std::optional<uid_t> holder = peerUser(peer.get());
        if (!holder)
            return fail(withReason(QStringLiteral("Não deu pra saber quem está com o nome que o Varrelo usa pra saber "
                                                  "se já está aberto")));
        if (*holder != geteuid())
            return fail(QStringLiteral("Outra conta deste computador (") + accountOf(*holder)
                        + QStringLiteral(") está com o nome que o Varrelo usa pra saber se já está aberto"));
        return handOver(peer.get());
    }
}

SingleInstance::Start SingleInstance::handOver(int connected)
{
    if (peerUser(connected) != geteuid()) {
        m_problem = QStringLiteral("Quem responde pelo Varrelo nesta sessão não é desta conta.");
        return Start::Unknown;
    }
    const QString unheard = QStringLiteral("Uma janela do Varrelo já está aberta nesta conta, mas não respondeu ao "
                                           "pedido pra aparecer.");
    if (::send(connected, &forward, 1, MSG_NOSIGNAL) != 1) {
        m_problem = unheard;
        return Start::Unheard;
    }
    pollfd reply{connected, POLLIN, 0};
    int ready = 0;
    do
        ready = ::poll(&reply, 1, int(answerTime.count()));
    while (ready < 0 && errno == EINTR);
    char byte = 0;
    if (ready == 1 && ::read(connected, &byte, 1) == 1 && byte == heard)
        return Start::Woken;
    m_problem = unheard;
    return Start::Unheard;
}

void SingleInstance::listenOn(FileDescriptor socket)
{
    m_listening.push_back(std::move(socket));
}

void SingleInstance::answerLaterStarts()
{
    m_stop = FileDescriptor(::eventfd(0, EFD_CLOEXEC));
    if (m_stop) {
        try {
            m_answering = std::thread([this] { serve(); });
            return;
        } catch (const std::system_error &e) {
            qWarning("later starts cannot reach this one: %s", e.what());
            return;
        }
    }
    qWarning("later starts cannot reach this one: %s", strerror(errno));
}

void SingleInstance::serve()
{
    // The stop signal, the listening sockets, then the connections of this
    // user whose request has not come yet (a negative descriptor is skipped).
    std::vector<pollfd> watched{{m_stop.get(), POLLIN, 0}};
    for (const FileDescriptor &listening : m_listening)
        watched.push_back({listening.get(), POLLIN, 0});
    const size_t firstRequest = watched.size();
    std::vector<FileDescriptor> requests;
    for (;;) {
        if (::poll(watched.data(), watched.size(), -1) < 0) {
            if (errno == EINTR)
                continue;
            qWarning("later starts can no longer reach this one: %s", strerror(errno));
            return;
        }
        if (watched[0].revents != 0)
            return;
        for (size_t i = requests.size(); i-- > 0;) {
            const pollfd &request = watched[firstRequest + i];
            if (request.revents == 0)
                continue;
            char byte = 0;
            const ssize_t got = ::read(request.fd, &byte, 1);
            if (got < 0 && (errno == EAGAIN || errno == EINTR))
                continue;
            if (got == 1 && byte == forward) {
                // Heard at once; the window comes forward when its thread
                // gets to it.
                (void)!::send(request.fd, &heard, 1, MSG_NOSIGNAL);
                QMetaObject::invokeMethod(this, [this] { emit woken(); }, Qt::QueuedConnection);
            }
            watched.erase(watched.begin() + std::ptrdiff_t(firstRequest + i));
            requests.erase(requests.begin() + std::ptrdiff_t(i));
        }
        for (size_t i = 1; i < firstRequest; ++i) {
            if (watched[i].revents == 0)
                continue;
            for (;;) {
                FileDescriptor peer(::accept4(watched[i].fd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (!peer) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    if (errno != EAGAIN && errno != EWOULDBLOCK) {
                        // Out of descriptors, say: later starts go unheard
                        // rather than this thread spinning on a socket it
                        // cannot serve.
                        qWarning("later starts can no longer reach this one: %s", strerror(errno));
                        watched[i].fd = -1;
                    }
                    break;
                }
                if (peerUser(peer.get()) != geteuid()) {
                    // A flood costs the window's thread one call, not one a knock.
                    if (m_turnedAway.fetch_add(1) == 0)
                        QMetaObject::invokeMethod(this, [this] { turnedAway(); }, Qt::QueuedConnection);
                    continue;
                }
                watched.push_back({peer.get(), POLLIN, 0});
                requests.push_back(std::move(peer));
            }
        }
    }
}

void SingleInstance::turnedAway()
{
    if (!m_tellPause.isActive())
        tellTurnedAway();
}

void SingleInstance::tellTurnedAway()
{
    qWarning("turned away %llu knock(s) of other accounts on this start; more are told at most once a minute",
             static_cast<unsigned long long>(m_turnedAway.exchange(0)));
    m_tellPause.start();
}
