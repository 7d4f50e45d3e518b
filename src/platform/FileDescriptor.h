/*
 * Gives a POSIX descriptor one owner at a time: a move empties its source, and both the destructor
 * and move assignment close through reset().
 */
#pragma once

#include <unistd.h>

#include <cerrno>
#include <utility>

// An open file descriptor that closes itself, errno kept. -1 holds nothing.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    // With 5 here and 7 in `other`, 5 is closed, this holds 7 and `other` -1.
    FileDescriptor &operator=(FileDescriptor &&other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.m_fd, -1));
        return *this;
    }
    FileDescriptor(const FileDescriptor &) = delete;
    FileDescriptor &operator=(const FileDescriptor &) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    explicit operator bool() const { return valid(); }
    // Hands the descriptor over; this holds nothing afterwards.
    int release() { return std::exchange(m_fd, -1); }
    // `fd` must not be the descriptor already held: it would be closed and its number kept.
    void reset(int fd = -1)
    {
        if (m_fd >= 0) {
            // close() may overwrite errno, which a caller may read after a failed call.
            const int error = errno;
            ::close(m_fd);
            errno = error;
        }
        m_fd = fd;
    }

private:
    int m_fd = -1;
};
