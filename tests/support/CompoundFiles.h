// Compound files (the container of .xls and .doc) written for tests and benchmarks: a root entry
// whose mini stream holds the small streams, the large streams in sectors of their own, and, for
// crafted files, further root entries that each name the mini stream's chain again.
#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace office::test {

struct CompoundStream {
    QString name;
    QByteArray bytes;
};

// A compound file of 512-byte sectors holding the streams. The mini stream is padded to at least
// miniStreamBytes; extraRoots further root entries, outside the directory's tree, name its chain.
QByteArray compoundFile(const std::vector<CompoundStream>& streams, int extraRoots = 0, qint64 miniStreamBytes = 0);

// The crafted file of many roots: roots root entries, each naming one chain of chainBytes, and
// the streams (none: a file that holds no workbook or document).
QByteArray manyRootCompoundFile(int roots, qint64 chainBytes, const std::vector<CompoundStream>& streams = {});

} // namespace office::test
