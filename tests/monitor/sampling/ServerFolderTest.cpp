#include "DevServer.h"
#include "Fixture.h"
#include "MonitorPresenter.h"
#include "ProcessScanner.h"
#include "TempHome.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child working in `folder` and listening on a loopback port, until the
// pipe it holds is closed.
class ServerIn
{
public:
    explicit ServerIn(const QByteArray &folder)
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(m_hold) != 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(m_hold[1]);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            const int s = ::socket(AF_INET, SOCK_STREAM, 0);
            char c = 0;
            if (::chdir(folder.constData()) == 0 && s >= 0
                && ::bind(s, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && ::listen(s, 1) == 0
                && ::write(ready[1], "r", 1) == 1)
                (void)::read(m_hold[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(m_hold[0]);
        char c = 0;
        m_listening = m_pid > 0 && ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
    }
    ~ServerIn()
    {
        ::close(m_hold[1]);
        if (m_pid > 0)
            ::waitpid(m_pid, nullptr, 0);
    }
    ServerIn(const ServerIn &) = delete;
    ServerIn &operator=(const ServerIn &) = delete;

    bool listening() const { return m_listening; }
    ProcInfo process() const
    {
        ProcInfo p;
        p.pid = m_pid;
        p.ppid = qint32(::getpid());
        p.uid = ::getuid();
        p.path = QStringLiteral("/opt/tools/node");
        return p;
    }

private:
    pid_t m_pid = -1;
    int m_hold[2] = {-1, -1};
    bool m_listening = false;
};

} // namespace

// A server's folder is read as its bytes and handed to the file manager as
// that folder's own address: a space, a "#", a "%" and a byte that is not
// text each reach it as they are, none read as a fragment or an escape.
TEST(DevServers, TheFolderButtonNamesTheServersOwnFolder)
{
    TempHome home;
    KernelTree tree;
    const QByteArray names[] = {"proj a #1", "pct%41x", "byte\377z", "plain"};
    QByteArray listening = "  sl  local_address rem_address   st\n";
    QList<ProcInfo> procs;
    for (int i = 0; i < 4; ++i) {
        const qint32 pid = 20 + i;
        const int inode = 2001 + i;
        listening += QStringLiteral("   %1: 00000000:%2 00000000:0000 0A 0:0 00:0 0 1000 0 %3 1\n")
                         .arg(i)
                         .arg(8000 + i, 0, 16)
                         .arg(inode)
                         .toLatin1();
        const QByteArray folder = QFile::encodeName(home.path()) + "/srv/" + names[i];
        ::mkdir((QFile::encodeName(home.path()) + "/srv").constData(), 0700);
        ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        tree.link(QStringLiteral("socket:[%1]").arg(inode), QStringLiteral("proc/%1/fd/3").arg(pid));
        tree.write(QStringLiteral("proc/%1/cmdline").arg(pid), QByteArray("python3\0-m\0http.server\0", 23));
        const QByteArray cwd = QFile::encodeName(tree.path()) + "/proc/" + QByteArray::number(pid) + "/cwd";
        ASSERT_EQ(::symlink(folder.constData(), cwd.constData()), 0);
        ProcInfo p;
        p.pid = pid;
        p.ppid = 1;
        p.path = QStringLiteral("/usr/bin/python3");
        p.uid = ::getuid();
        procs.append(p);
    }
    tree.write("proc/net/tcp", listening);

    const QList<DevServer> servers = ProcessScanner::devServers(procs, tree.roots());
    ASSERT_EQ(servers.size(), 4);
    for (int i = 0; i < 4; ++i) {
        const QByteArray folder = QFile::encodeName(home.path()) + "/srv/" + names[i];
        SCOPED_TRACE(names[i].toStdString());
        EXPECT_EQ(servers[i].folder, folder);
        const QUrl url = MonitorPresenter::server(servers[i]).value(QStringLiteral("folder")).toUrl();
        ASSERT_TRUE(url.isLocalFile());
        EXPECT_FALSE(url.hasFragment());
        // What the file manager reads back from the address: the bytes.
        EXPECT_EQ(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()), folder);
        if (QFile::encodeName(QFile::decodeName(folder)) == folder) {
            EXPECT_EQ(QFile::encodeName(url.toLocalFile()), folder);
        }
    }
    EXPECT_EQ(servers[0].project, QStringLiteral("proj a #1"));
    EXPECT_EQ(servers[2].project, QStringLiteral("byte\uFFFDz"));
}

// A folder deleted while its server works in it is told as deleted, named as
// it was, and never handed to the file manager: its path names nothing now,
// or a folder made since under that name. A folder whose name really ends
// in " (deleted)" is that folder.
TEST(DevServers, AFolderDeletedUnderAServerIsToldAndNeverShown)
{
    TempHome home;
    const QByteArray srv = QFile::encodeName(home.mkdir(QStringLiteral("srv")));
    enum class After { Nothing, Deleted, MadeAgain };
    const struct {
        QByteArray name;
        After after;
    } cases[] = {
        {"gone", After::Deleted},
        {"again", After::MadeAgain},
        {"live (deleted)", After::Nothing},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QByteArray folder = srv + '/' + c.name;
        ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        const ServerIn server(folder);
        ASSERT_TRUE(server.listening());
        if (c.after != After::Nothing) {
            ASSERT_EQ(::rmdir(folder.constData()), 0);
        }
        if (c.after == After::MadeAgain) {
            ASSERT_EQ(::mkdir(folder.constData(), 0700), 0);
        }

        const QList<DevServer> servers = ProcessScanner::devServers({server.process()}, SystemRoots{});
        ASSERT_EQ(servers.size(), 1);
        const bool deleted = c.after != After::Nothing;
        EXPECT_EQ(servers[0].project, QFile::decodeName(c.name));
        EXPECT_EQ(servers[0].folderDeleted, deleted);
        EXPECT_EQ(servers[0].folder, deleted ? std::nullopt : std::optional<QByteArray>(folder));
        const QVariantMap shown = MonitorPresenter::server(servers[0]);
        EXPECT_EQ(shown.contains(QStringLiteral("folder")), !deleted);
        EXPECT_EQ(shown.value(QStringLiteral("folderDeleted")).toBool(), deleted);
    }
}
