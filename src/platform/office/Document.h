// A word-processing document read from a .docx (natively) or a .doc file (converted by
// LibreOffice): its top-level tables, their row and column counts and each cell's text.
// Tables, rows and columns are counted from 1. Every failure throws std::runtime_error with a
// message that names the file.
#pragma once

#include "platform/office/Converter.h"

#include <QString>
#include <limits>
#include <optional>
#include <vector>

namespace office {

// How much of a document is read: a caller that needs only the start of the first table says so,
// and the reader's memory and work stay within that need. Reading ends after the last table kept.
struct DocumentScope {
    int tables = std::numeric_limits<int>::max();    // the first tables kept
    int rows = std::numeric_limits<int>::max();      // rows kept of each table; rowsCut tells of more
    int columns = std::numeric_limits<int>::max();   // cells kept of each row; the others are counted only
};

class Document {
public:
    // The converter's stop ends the conversion and the reading alike.
    explicit Document(const QString& path, const Converter& converter = Converter::installed(),
                      const DocumentScope& scope = {});

    const QString& path() const { return path_; }
    int tableCount() const { return int(tables_.size()); }
    // The rows kept; rowsCut: the table has more rows than the scope keeps.
    int rowCount(int table) const;
    bool rowsCut(int table) const;
    // The most cells any row kept has (cells beyond the scope's columns included).
    int columnCount(int table) const;
    // Column counts the row's cells in order: a cell merged across columns is one cell, and a
    // cell that continues a vertical merge from the row above is no cell of its own (false), nor
    // is a cell beyond the scope's columns.
    bool hasCell(int table, int row, int column) const;
    // The cell's paragraphs joined by a carriage return, without the end-of-cell mark; tabs,
    // line breaks (character 11) and field results as they show. Throws when there is no such cell.
    QString cellText(int table, int row, int column) const;

    struct Row {
        std::vector<std::optional<QString>> cells;   // empty optional: a merge continuation
        int cellCount = 0;                            // kept or not
    };
    struct Table {
        std::vector<Row> rows;
        bool rowsCut = false;
    };

private:

    const Table& table(int table) const;

    QString path_;
    std::vector<Table> tables_;
};

} // namespace office
