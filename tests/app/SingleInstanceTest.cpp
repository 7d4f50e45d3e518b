#include "SingleInstance.h"

#include "OtherAccount.h"
#include "WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include <future>

namespace {

using Start = SingleInstance::Start;

// A later start, on a thread of its own.
std::future<Start> laterStart(const QString &home, const QByteArray &runtime = qgetenv("XDG_RUNTIME_DIR"))
{
    return std::async(std::launch::async, [home, runtime] { return SingleInstance(home, runtime).start(); });
}

// A session's runtime folder as the session makes it: this user's, and only
// this user's to enter.
struct RuntimeFolder {
    QTemporaryDir dir;
    QByteArray path() const { return QFile::encodeName(dir.path()); }
};

} // namespace

// One application per user and home: a second start over the same home
// brings the first forward and ends, whether each was told the same runtime
// folder, another one or none; another home is another application; once
// the first is gone the next start is the first again, its entries in the
// runtime folder gone with it. The first answers while its own thread is
// busy (here waiting for the second), as a window's thread is beside other
// work: it comes forward once that thread is free.
TEST(SingleInstance, ASecondStartOverTheSameHomeWakesTheFirstAndEnds)
{
    RuntimeFolder one;
    RuntimeFolder two;
    ASSERT_TRUE(one.dir.isValid() && two.dir.isValid());
    struct Case {
        const char *name;
        QByteArray first;
        QByteArray second;
    };
    const Case cases[] = {
        {"no runtime folder", {}, {}},
        {"one runtime folder", one.path(), one.path()},
        {"two runtime folders", one.path(), two.path()},
        {"the second without one", one.path(), {}},
        {"the first without one", {}, one.path()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QTemporaryDir otherHome;
        ASSERT_TRUE(home.isValid() && otherHome.isValid());
        {
            SingleInstance first(home.path(), c.first);
            ASSERT_EQ(first.start(), Start::First);
            QSignalSpy woken(&first, &SingleInstance::woken);

            std::future<Start> second = laterStart(home.path(), c.second);
            EXPECT_EQ(second.get(), Start::Woken);
            EXPECT_TRUE(waitUntil([&] { return woken.size() == 1; }));

            SingleInstance elsewhere(otherHome.path(), c.second);
            EXPECT_EQ(elsewhere.start(), Start::First);
        }
        EXPECT_FALSE(QFile::exists(one.dir.filePath(SingleInstance::nameFor(home.path()))));
        SingleInstance later(home.path(), c.second);
        EXPECT_EQ(later.start(), Start::First);
    }
}

// A start killed before it ended leaves its socket's entry in the runtime
// folder, but no lock held and no one listening: the next start is the
// first.
TEST(SingleInstance, WhatAKilledStartLeftDoesNotStopTheNext)
{
    RuntimeFolder runtime;
    QTemporaryDir home;
    ASSERT_TRUE(runtime.dir.isValid() && home.isValid());
    const QByteArray name = SingleInstance::nameFor(home.path());
    QFile lock(runtime.dir.filePath(name + ".lock"));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.close();
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = runtime.path() + '/' + name;
    memcpy(address.sun_path, path.constData(), size_t(path.size()));
    const int left = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_EQ(::bind(left, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
    ::close(left);

    SingleInstance first(home.path(), runtime.path());
    ASSERT_EQ(first.start(), Start::First);
    QSignalSpy woken(&first, &SingleInstance::woken);
    std::future<Start> second = laterStart(home.path(), runtime.path());
    EXPECT_TRUE(woken.wait(10000));
    EXPECT_EQ(second.get(), Start::Woken);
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

// Another account can hold the kernel's name (it can work it out): it
// never stops a start that has a private runtime folder, which opens and
// is found there by the next; a start without one says it cannot tell,
// naming the account and what the session lacks. The holder hears no byte.
TEST(SingleInstance, ANameHeldByAnotherAccountStopsOnlyAStartWithoutAPrivateRuntimeFolder)
{
    if (getuid() != 0)
        GTEST_SKIP() << "another account can only be played as root";
    enum class Runtime { None, Private, OpenToOthers, Link, Foreign };
    struct Case {
        const char *name;
        Runtime runtime;
        bool listens;
        Start expected;
        const char *says;
    };
    const Case cases[] = {
        {"no runtime folder, the holder listening", Runtime::None, true, Start::Unknown, "XDG_RUNTIME_DIR"},
        {"no runtime folder, the holder only bound", Runtime::None, false, Start::Unknown, "XDG_RUNTIME_DIR"},
        {"a private runtime folder, the holder listening", Runtime::Private, true, Start::First, ""},
        {"a private runtime folder, the holder only bound", Runtime::Private, false, Start::First, ""},
        {"a runtime folder others may enter", Runtime::OpenToOthers, true, Start::Unknown, "não pôde ser usada"},
        {"a link to a private folder", Runtime::Link, true, Start::Unknown, "não pôde ser usada"},
        {"another account's runtime folder", Runtime::Foreign, true, Start::Unknown, "não pôde ser usada"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir home;
        QTemporaryDir folders;
        ASSERT_TRUE(home.isValid() && folders.isValid());
        QByteArray runtime;
        if (c.runtime != Runtime::None) {
            const QByteArray folder = QFile::encodeName(folders.filePath("run"));
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
            runtime = folder;
            if (c.runtime == Runtime::OpenToOthers) {
                ASSERT_EQ(::chmod(folder.constData(), 0755), 0);
            }
            if (c.runtime == Runtime::Foreign) {
                ASSERT_EQ(::chown(folder.constData(), OtherAccount::nobody, OtherAccount::nobody), 0);
            }
            if (c.runtime == Runtime::Link) {
                runtime = QFile::encodeName(folders.filePath("link"));
                ASSERT_EQ(::symlink(folder.constData(), runtime.constData()), 0);
            }
        }
        OtherAccount holder(OtherAccount::squatter(SingleInstance::nameFor(home.path()), c.listens));
        ASSERT_TRUE(holder.ready());

        SingleInstance start(home.path(), runtime);
        EXPECT_EQ(start.start(), c.expected);
        if (c.expected == Start::First) {
            QSignalSpy woken(&start, &SingleInstance::woken);
            std::future<Start> second = laterStart(home.path(), runtime);
            EXPECT_TRUE(woken.wait(10000));
            EXPECT_EQ(second.get(), Start::Woken);
        } else {
            EXPECT_TRUE(start.problem().contains(c.says)) << start.problem().toStdString();
            if (c.listens) {
                EXPECT_TRUE(start.problem().contains("“nobody”, uid 65534")) << start.problem().toStdString();
            }
        }
        if (c.listens) {
            EXPECT_EQ(holder.answer(), 0);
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
        const sockaddr_un address = OtherAccount::abstractAddress(name, length);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0)
            return 101;
        // The first may have closed already: no SIGPIPE for that.
        (void)!::send(fd, "F", 1, MSG_NOSIGNAL);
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

// A holder of the kernel's name that never takes the call (its queue full):
// the start says so in our own words, the system's text only in the log.
TEST(SingleInstance, AHolderThatDoesNotAnswerIsToldInOurWords)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    socklen_t length = 0;
    const sockaddr_un address = OtherAccount::abstractAddress(SingleInstance::nameFor(home.path()), length);
    const auto at = reinterpret_cast<const sockaddr *>(&address);
    const int holder = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_EQ(::bind(holder, at, length), 0);
    ASSERT_EQ(::listen(holder, 0), 0);
    const int queued = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    ASSERT_EQ(::connect(queued, at, length), 0);

    SingleInstance start(home.path(), QByteArray());
    EXPECT_EQ(start.start(), Start::Unknown);
    const QString problem = start.problem();
    EXPECT_TRUE(problem.startsWith("Outro programa está com o nome que o Varrelo usa pra saber se já está aberto, e "
                                   "não responde, "))
        << problem.toStdString();
    EXPECT_FALSE(problem.contains(QString::fromLocal8Bit(std::strerror(EAGAIN)))) << problem.toStdString();
    ::close(queued);
    ::close(holder);
}

namespace {

QStringList *caughtWarnings = nullptr;

void catchWarning(QtMsgType, const QMessageLogContext &, const QString &message)
{
    if (caughtWarnings)
        caughtWarnings->append(message);
}

} // namespace

// Any account may knock on the kernel's name as often as it likes: a flood
// of knocks costs the log a line, not a line each, and the first still
// answers its own user's next start.
TEST(SingleInstance, AFloodOfKnocksFromAnotherAccountWritesAFewLines)
{
    if (getuid() != 0)
        GTEST_SKIP() << "another account can only be played as root";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    SingleInstance first(home.path());
    ASSERT_EQ(first.start(), Start::First);
    QSignalSpy woken(&first, &SingleInstance::woken);
    const QByteArray name = SingleInstance::nameFor(home.path());

    QStringList warnings;
    caughtWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(catchWarning);
    constexpr int knocks = 10000;
    // Answers how many knocks could not connect.
    OtherAccount knocker([&name](int) {
        socklen_t length = 0;
        const sockaddr_un address = OtherAccount::abstractAddress(name, length);
        int missed = 0;
        for (int i = 0; i < knocks; ++i) {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), length) != 0)
                ++missed;
            else
                (void)!::send(fd, "F", 1, MSG_NOSIGNAL);
            ::close(fd);
        }
        return std::min(missed, 100);
    });
    const int missed = knocker.answer();
    // The knocks turned away so far, told.
    QCoreApplication::processEvents();
    qInstallMessageHandler(previous);
    caughtWarnings = nullptr;
    std::future<Start> second = laterStart(home.path());
    const bool heard = woken.wait(10000);

    EXPECT_EQ(missed, 0);
    EXPECT_LE(warnings.size(), 3) << warnings.mid(0, 5).join('\n').toStdString();
    EXPECT_TRUE(heard);
    EXPECT_EQ(second.get(), Start::Woken);
}
