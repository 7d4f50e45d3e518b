#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <optional>

// When the user last used a file, as the desktop's recently-used record
// (recently-used.xbel in the data folder) remembers it. Never the access
// time, which any program reading the file moves.
namespace LastUsed {

// Reads the record once; ask it about as many files as needed.
class Reader
{
public:
    Reader();
    // None when the record does not name the file.
    std::optional<QDateTime> date(const QString &path) const;

private:
    QHash<QString, QDateTime> m_dates;
};

// One-off lookup; a scan asking about many files keeps a Reader instead.
std::optional<QDateTime> date(const QString &path);

} // namespace LastUsed
