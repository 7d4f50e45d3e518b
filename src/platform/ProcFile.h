#pragma once

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string_view>

// A kernel text file (/proc, /sys) kept open and read again from its start
// with pread: the kernel regenerates the text on each read at offset 0, so
// the open, the path lookup and the buffer are paid once per sampler, not
// once per sample. A file that cannot be opened, or is not a regular file,
// reads as empty.
class ProcFile
{
public:
    ProcFile() = default;
    explicit ProcFile(const QString &path);
    ~ProcFile();
    ProcFile(const ProcFile &) = delete;
    ProcFile &operator=(const ProcFile &) = delete;
    ProcFile(ProcFile &&other) noexcept;
    ProcFile &operator=(ProcFile &&other) noexcept;

    // The whole current text; valid until the next read. Empty when the file
    // is missing or unreadable.
    std::string_view read();

private:
    int m_fd = -1;
    QByteArray m_buffer;
};

// Parsing helpers over kernel text.
namespace ProcText {
// The next line of `text` from `pos` (without the line feed); advances `pos`.
// False at the end.
bool nextLine(std::string_view text, std::size_t &pos, std::string_view &line);
// Splits off the next run of non-blank characters; advances `pos`.
std::string_view nextField(std::string_view line, std::size_t &pos);
// Decimal digits as an unsigned number; false when there are none or junk follows.
bool toU64(std::string_view field, unsigned long long &out);
bool toI64(std::string_view field, long long &out);
bool toDouble(std::string_view field, double &out);
} // namespace ProcText
