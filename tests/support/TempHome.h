#pragma once

#include <QString>
#include <QTemporaryDir>

// A throw-away home folder: while it lives, every location, the settings
// file and the Trash point inside it, never at the real user's, and the
// mount table holds no disk (so no other disk's Trash is seen).
class TempHome
{
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome &) = delete;
    TempHome &operator=(const TempHome &) = delete;

    QString path() const { return m_dir.path(); }
    // Makes a file (and its folders) under the home with `bytes` of content.
    QString write(const QString &relative, qint64 bytes = 0) const;
    // Makes a folder (and its parents) under the home.
    QString mkdir(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};
