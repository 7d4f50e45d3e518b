#pragma once

#include <QByteArrayList>

// What this process looks at by path: while a log is open, every path that
// fstatat is handed from the current folder (AT_FDCWD) is written down.
class StatLog
{
public:
    StatLog();
    ~StatLog();
    StatLog(const StatLog &) = delete;
    StatLog &operator=(const StatLog &) = delete;

    [[nodiscard]] QByteArrayList paths() const;
};
