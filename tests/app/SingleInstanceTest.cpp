#include "SingleInstance.h"

#include "WaitUntil.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <future>

namespace {

using Start = SingleInstance::Start;

// A later start, on a thread of its own: the first answers from its event
// loop, which the test runs meanwhile.
std::future<Start> laterStart(const QString &home)
{
    return std::async(std::launch::async, [home] { return SingleInstance(home).start(); });
}

sockaddr_un abstractAddress(const QByteArray &name, socklen_t &length)
{
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    memcpy(address.sun_path + 1, name.constData(), size_t(name.size()));
    length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + name.size());
    return address;
}

// A process of the account "nobody", forked, running `body` (only system
// calls: the test process has threads) and ending with the number it
// answers. It tells the test it is ready through `ready()`.
class OtherAccount
{
public:
    static constexpr uid_t nobody = 65534;

    template <typename Body>
    explicit OtherAccount(Body body)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            ::close(fds[0]);
            if (setgroups(0, nullptr) != 0 || setgid(nobody) != 0 || setuid(nobody) != 0)
                _exit(100);
            _exit(body(fds[1]));
        }
        ::close(fds[1]);
        m_ready = fds[0];
    }
    ~OtherAccount()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_ready >= 0)
            ::close(m_ready);
    }
    OtherAccount(const OtherAccount &) = delete;
    OtherAccount &operator=(const OtherAccount &) = delete;

    // Whether the child said it is ready within the time-out.
    bool ready() const
    {
        pollfd p{m_ready, POLLIN, 0};
        char byte = 0;
        return m_pid > 0 && ::poll(&p, 1, 10000) == 1 && ::read(m_ready, &byte, 1) == 1;
    }
    // The child's answer once it ended, the test's event loop running
    // meanwhile; -1 when it did not end in time or died.
    int answer()
    {
        int status = 0;
        const bool ended = static_cast<bool>(waitUntil([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; }));
        if (!ended)
            return -1;
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

private:
    pid_t m_pid = -1;
    int m_ready = -1;
};

} // namespace

// One application per user and home: a second start over the same home
// brings the first forward and ends; another home is another application;
// once the first is gone the next start is the first again.
TEST(SingleInstance, ASecondStartOverTheSameHomeWakesTheFirstAndEnds)
{
    QTemporaryDir home;
    QTemporaryDir otherHome;
    ASSERT_TRUE(home.isValid() && otherHome.isValid());
    {
        SingleInstance first(home.path());
        ASSERT_EQ(first.start(), Start::First);
        QSignalSpy woken(&first, &SingleInstance::woken);

        std::future<Start> second = laterStart(home.path());
        EXPECT_TRUE(woken.wait(10000));
        EXPECT_EQ(second.get(), Start::Woken);
        EXPECT_EQ(woken.size(), 1);

        SingleInstance elsewhere(otherHome.path());
        EXPECT_EQ(elsewhere.start(), Start::First);
    }
    SingleInstance later(home.path());
    EXPECT_EQ(later.start(), Start::First);
}

// The name is the kernel's, taken from the user and the folder the home
// is: another spelling of the same home, through a link, meets the first.
TEST(SingleInstance, TwoSpellingsOfOneHomeAreOneApplication)
{
    QTemporaryDir home;
    QTemporaryDir links;
    ASSERT_TRUE(home.isValid() && links.isValid());
    const QString link = links.path() + "/casa";
    ASSERT_TRUE(QFile::link(home.path(), link));
    EXPECT_EQ(SingleInstance::nameFor(link), SingleInstance::nameFor(home.path()));
    EXPECT_NE(SingleInstance::nameFor(links.path()), SingleInstance::nameFor(home.path()));

    SingleInstance first(home.path());
    ASSERT_EQ(first.start(), Start::First);
    QSignalSpy woken(&first, &SingleInstance::woken);
    std::future<Start> second = laterStart(link);
    EXPECT_TRUE(woken.wait(10000));
    EXPECT_EQ(second.get(), Start::Woken);
}

// Another account that holds the name (listening on it, or only bound to
// it) neither stops a start unnoticed nor is handed its request: the start
// says it cannot tell, and the other end hears no byte.
TEST(SingleInstance, ANameHeldByAnotherAccountIsNeitherObeyedNorAsked)
{
    if (getuid() != 0)
        GTEST_SKIP() << "another account can only be played as root";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray name = SingleInstance::nameFor(home.path());
    for (const bool listens : {true, false}) {
        SCOPED_TRACE(listens ? "listening" : "only bound");
        // Answers how many bytes the connection brought (0 when it did not
        // come): none may.
        OtherAccount squatter([&name, listens](int ready) {
            socklen_t length = 0;
            const sockaddr_un address = abstractAddress(name, length);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0
                || (listens && ::listen(fd, 4) != 0))
                return 101;
            (void)!::write(ready, "r", 1);
            if (!listens)
                ::pause();
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20000) != 1)
                return 102;
            const int peer = ::accept(fd, nullptr, nullptr);
            char bytes[16];
            ssize_t total = 0;
            for (ssize_t got; (got = ::read(peer, bytes, sizeof bytes)) > 0;)
                total += got;
            return int(total);
        });
        ASSERT_TRUE(squatter.ready());
        SingleInstance start(home.path());
        EXPECT_EQ(start.start(), Start::Unknown);
        EXPECT_FALSE(start.problem().isEmpty());
        if (listens) {
            EXPECT_TRUE(start.problem().contains("65534")) << start.problem().toStdString();
            EXPECT_EQ(squatter.answer(), 0);
        }
    }
}

// A first start turns away a process of another account that asks it to
// come forward, and still answers its own user's next start.
TEST(SingleInstance, TheFirstHearsOnlyItsOwnUser)
{
    if (getuid() != 0)
        GTEST_SKIP() << "another account can only be played as root";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    SingleInstance first(home.path());
    ASSERT_EQ(first.start(), Start::First);
    QSignalSpy woken(&first, &SingleInstance::woken);
    const QByteArray name = SingleInstance::nameFor(home.path());

    // Answers 1 when the first wrote anything back, 0 when it closed.
    OtherAccount knocker([&name](int) {
        socklen_t length = 0;
        const sockaddr_un address = abstractAddress(name, length);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0)
            return 101;
        (void)!::write(fd, "F", 1);
        char byte = 0;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 20000) != 1)
            return 102;
        return ::read(fd, &byte, 1) == 1 ? 1 : 0;
    });
    EXPECT_EQ(knocker.answer(), 0);
    EXPECT_EQ(woken.size(), 0);

    std::future<Start> second = laterStart(home.path());
    EXPECT_TRUE(woken.wait(10000));
    EXPECT_EQ(second.get(), Start::Woken);
}
