/*
 * Reads a kernel text file whole through one descriptor held for the object's life, and cuts the
 * text into lines, fields and numbers. A caller takes the view from read(), steps through it with
 * nextLine() and nextField(), each moving a position the caller keeps, and converts the fields.
 * Lines and fields are views into the same buffer, so they too end with the next read.
 */
#include "ProcFile.h"

#include "RegularFile.h"

#include <cerrno>
#include <charconv>
#include <unistd.h>

ProcFile::ProcFile(const QString &path)
    : m_fd(RegularFile::open(path, RegularFile::Links::Follow))
{
    m_buffer.resize(4096);
}

ProcFile::~ProcFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

ProcFile::ProcFile(ProcFile &&other) noexcept : m_fd(other.m_fd), m_buffer(std::move(other.m_buffer))
{
    // Without this both objects would close the same descriptor. The emptied one reads as empty.
    other.m_fd = -1;
}

ProcFile &ProcFile::operator=(ProcFile &&other) noexcept
{
    if (this != &other) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = other.m_fd;
        m_buffer = std::move(other.m_buffer);
        other.m_fd = -1;
    }
    return *this;
}

std::string_view ProcFile::read()
{
    if (m_fd < 0)
        return {};
    qsizetype length = 0;
    for (;;) {
        const ssize_t n = ::pread(m_fd, m_buffer.data() + length, size_t(m_buffer.size() - length), off_t(length));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return {};
        }
        if (n == 0)
            break;
        // A full buffer must grow before the next pread: asked for zero bytes, it would return 0,
        // which passes for the end of the file. 4096 bytes read double the buffer to 8192.
        length += n;
        // /proc/stat on a many-core machine outgrows the first guess.
        if (length == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
    }
    return std::string_view(m_buffer.constData(), size_t(length));
}

namespace ProcText {

bool nextLine(std::string_view text, std::size_t &pos, std::string_view &line)
{
    if (pos >= text.size())
        return false;
    const std::size_t end = text.find('\n', pos);
    const std::size_t stop = end == std::string_view::npos ? text.size() : end;
    line = text.substr(pos, stop - pos);
    // Steps over the line feed. After a last line without one, this lands one past the end, which
    // the check above takes as the end: for "a\nb" the position goes 0, 2, 4.
    pos = stop + 1;
    return true;
}

std::string_view nextField(std::string_view line, std::size_t &pos)
{
    while (pos < line.size() && (line[pos] == ' ' || line[pos] == '\t'))
        ++pos;
    const std::size_t start = pos;
    while (pos < line.size() && line[pos] != ' ' && line[pos] != '\t')
        ++pos;
    // Empty once only blanks are left, which the number parsers below refuse.
    return line.substr(start, pos - start);
}

bool toU64(std::string_view field, unsigned long long &out)
{
    if (field.empty())
        return false;
    const auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
    // The whole field must be used up: "12kB" gives false, though `out` already holds 12.
    return ec == std::errc() && p == field.data() + field.size();
}

bool toI64(std::string_view field, long long &out)
{
    if (field.empty())
        return false;
    const auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
    return ec == std::errc() && p == field.data() + field.size();
}

bool toDouble(std::string_view field, double &out)
{
    if (field.empty())
        return false;
    const auto [p, ec] = std::from_chars(field.data(), field.data() + field.size(), out);
    return ec == std::errc() && p == field.data() + field.size();
}

} // namespace ProcText
