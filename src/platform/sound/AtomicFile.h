// A file written under a temporary name in its target's folder and renamed over the target only
// when complete, so the target holds either its old content or the whole new one.
#pragma once

#include <QString>

namespace sound {

class AtomicFile {
public:
    explicit AtomicFile(QString target);
    ~AtomicFile();  // removes the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Creates the temporary file; false when the folder cannot take it or an existing target is
    // write-protected.
    bool open();
    int fd() const { return m_fd; }
    bool writeAll(const void* data, std::size_t size);
    bool writeAt(long long offset, const void* data, std::size_t size);
    bool commit();              // flushes to disk and renames over the target

private:
    QString m_target;
    QByteArray m_tempName;
    int m_fd = -1;
    bool m_committed = false;
};

}  // namespace sound
