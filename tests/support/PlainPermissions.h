#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QString>

#include <sys/fsuid.h>
#include <unistd.h>

// While it lives, the calling thread opens files as an ordinary user would,
// also when the tests run as root, whose overrides would read a folder
// whatever its permissions: the tree at `folder` is given to an ordinary
// account and the thread's file-system identity becomes that account's.
// Only the calling thread is affected.
class PlainPermissions
{
public:
    explicit PlainPermissions(const QString &folder)
    {
        if (geteuid() != 0)
            return;
        chownTree(folder);
        ::setfsgid(nobody);
        ::setfsuid(nobody);
        m_switched = true;
    }
    ~PlainPermissions()
    {
        if (m_switched) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    PlainPermissions(const PlainPermissions &) = delete;
    PlainPermissions &operator=(const PlainPermissions &) = delete;

private:
    static constexpr uid_t nobody = 65534;

    static void chownTree(const QString &folder)
    {
        (void)::lchown(QFile::encodeName(folder).constData(), nobody, nobody);
        QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            (void)::lchown(QFile::encodeName(it.next()).constData(), nobody, nobody);
    }

    bool m_switched = false;
};
