/*
 * Writes new content to a temporary file beside the target and swaps it in with a rename. Call
 * open() first, then writeAll() or writeAt() as needed, then commit(); m_fd is -1 whenever no file
 * is open. If commit() is not reached or fails, the destructor closes and deletes the temporary
 * file and the target keeps its old content.
 */
#include "platform/sound/AtomicFile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace sound {

namespace {

// The process's file-creation mask, read without changing it.
mode_t currentUmask()
{
    // umask() can only report the mask by setting a new one, which would briefly affect files
    // created by other threads. The value is octal; 022 stands in when the line cannot be found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
    }
    return 022;
}

}  // namespace

AtomicFile::AtomicFile(QString target) : m_target(std::move(target)) {}

AtomicFile::~AtomicFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    if (!m_committed && !m_tempName.isEmpty())
        ::unlink(m_tempName.constData());
}

bool AtomicFile::open()
{
    const QFileInfo info(m_target);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    struct stat st {};
    const bool exists = ::stat(target.constData(), &st) == 0;
    // The rename would replace even a read-only file; such a file is meant to stay (for root too).
    if (exists && ((st.st_mode & 0222) == 0 || ::access(target.constData(), W_OK) != 0))
        return false;
    // A hidden name that matches no "*.wav"-style listing of the folder while it is written.
    m_tempName = QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // mkstemp() writes the chosen name over the X characters, so m_tempName then holds the real
    // name that commit() and the destructor use. On failure it is cleared, so nothing gets
    // unlinked.
    m_fd = ::mkstemp(m_tempName.data());
    if (m_fd < 0) {
        m_tempName.clear();
        return false;
    }
    // mkstemp() creates the file with mode 0600. The target's own mode is carried over, or a new
    // file gets the usual one: with a mask of 022, 0666 becomes 0644.
    const mode_t mode = exists ? (st.st_mode & 07777) : (0666 & ~currentUmask());
    ::fchmod(m_fd, mode);
    return true;
}

bool AtomicFile::writeAll(const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take only part of the data, so the loop continues with the rest; an
        // interrupted call is simply repeated.
        const ssize_t n = ::write(m_fd, p, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// pwrite() leaves the file position alone, so a later writeAll() continues where the last one
// ended.
bool AtomicFile::writeAt(long long offset, const void* data, std::size_t size)
{
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::pwrite(m_fd, p, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        offset += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool AtomicFile::commit()
{
    if (m_fd < 0)
        return false;
    // The data must be on disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    if (::fsync(m_fd) != 0)
        return false;
    if (::close(m_fd) != 0) {
        // The descriptor is given up even when close() fails, since closing it again could hit one
        // that has been reused.
        m_fd = -1;
        return false;
    }
    m_fd = -1;
    const QFileInfo info(m_target);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    if (::rename(m_tempName.constData(), target.constData()) != 0)
        return false;
    m_committed = true;
    // Make the rename itself durable.
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    // The target is already replaced at this point, so a failure to sync the folder does not
    // change the result.
    const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    return true;
}

}  // namespace sound
