#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/mount.h>

// A file system mounted at a folder for as long as the object lives: a
// fresh tmpfs, or a bind mount of another folder. Mounting needs the
// administrator (CI runs the tests as root); ok() tells whether it worked,
// so a test can skip the cases that need it.
class ScopedMount
{
public:
    // A fresh tmpfs at `target`, made first when missing.
    explicit ScopedMount(const QString &target) : ScopedMount(QString(), target) {}
    // `source` bound at `target`, made first when missing.
    ScopedMount(const QString &source, const QString &target) : m_target(QFile::encodeName(target))
    {
        QDir().mkpath(target);
        m_ok = source.isEmpty()
                   ? ::mount("varrelo-test", m_target.constData(), "tmpfs", 0, "size=4m") == 0
                   : ::mount(QFile::encodeName(source).constData(), m_target.constData(), nullptr, MS_BIND, nullptr) == 0;
    }
    ScopedMount(const ScopedMount &) = delete;
    ScopedMount &operator=(const ScopedMount &) = delete;
    ~ScopedMount()
    {
        // Detached, so a test that failed with a file open still unmounts
        // before its temporary folder is removed through the mount.
        if (m_ok)
            ::umount2(m_target.constData(), MNT_DETACH);
    }

    bool ok() const { return m_ok; }

private:
    QByteArray m_target;
    bool m_ok = false;
};
