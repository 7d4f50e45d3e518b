#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "SystemStats.h"
#include "WriteFile.h"

// A fake /proc and /sys tree with the files a test writes into it.
class KernelTree
{
public:
    SystemRoots roots() const
    {
        return SystemRoots{m_dir.path() + QStringLiteral("/proc"), m_dir.path() + QStringLiteral("/sys"), m_dir.path()};
    }
    // Writes `text` at `relative` (under the tree), making its folders.
    QString write(const QString &relative, const QByteArray &text) const
    {
        return writeFile(m_dir.path() + QLatin1Char('/') + relative, text);
    }
    void mkdir(const QString &relative) const { QDir().mkpath(m_dir.path() + QLatin1Char('/') + relative); }
    void link(const QString &target, const QString &relative) const
    {
        const QString full = m_dir.path() + QLatin1Char('/') + relative;
        QDir().mkpath(QFileInfo(full).path());
        QFile::link(target, full);
    }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};
