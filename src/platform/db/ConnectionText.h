// The connection text: "key=value" pairs joined by ";", of which the database layer uses the
// data source and the database password. A value may stand in double or single quotes (a quote
// doubled inside), so that a path or password may hold ";" or outer blanks.
#pragma once

#include <QString>

namespace db {

struct ConnectionTarget {
    QString dataSource;
    QString password;
};

// "Provider=SQLCipher;Data Source=<file>;Persist Security Info=False;Database Password=<pw>",
// each value quoted only when it needs to be.
QString BuildConnectionText(const QString& dataSource, const QString& databasePassword);

// Reads "Data Source" and the key that ends in "Database Password" (keys compare
// case-insensitively; unquoted values lose their outer blanks). Throws when the text names no
// data source.
ConnectionTarget ParseConnectionText(const QString& connectionText);

}  // namespace db
