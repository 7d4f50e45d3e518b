#include "DevServer.h"
#include "Fixture.h"
#include "MonitorPresenter.h"
#include "ProcessScanner.h"
#include "TempHome.h"

#include <QUrl>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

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
