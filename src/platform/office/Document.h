// A word-processing document read from a .docx (natively) or a .doc file (converted by
// LibreOffice): its top-level tables, their row and column counts and each cell's text.
// Tables, rows and columns are counted from 1. Every failure throws std::runtime_error with a
// message that names the file.
#pragma once

#include "platform/office/Converter.h"

#include <QString>
#include <optional>
#include <vector>

namespace office {

class Document {
public:
    explicit Document(const QString& path, const Converter& converter = Converter::installed());

    const QString& path() const { return path_; }
    int tableCount() const { return int(tables_.size()); }
    int rowCount(int table) const;
    // The most cells any row of the table has.
    int columnCount(int table) const;
    // Column counts the row's cells in order: a cell merged across columns is one cell, and a
    // cell that continues a vertical merge from the row above is no cell of its own (false).
    bool hasCell(int table, int row, int column) const;
    // The cell's paragraphs joined by a carriage return, without the end-of-cell mark; tabs,
    // line breaks (character 11) and field results as they show. Throws when there is no such cell.
    QString cellText(int table, int row, int column) const;

private:
    using Row = std::vector<std::optional<QString>>;   // empty optional: a merge continuation
    using Table = std::vector<Row>;

    const Table& table(int table) const;

    QString path_;
    std::vector<Table> tables_;
};

} // namespace office
