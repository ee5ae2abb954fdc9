/*
 * Turns whole text files into tables of cells or into lists of lines. A table load reads the file,
 * has a splitter cut each non-empty line into cells and then pads the rows to one width; the CSV
 * parser only supplies a splitter that knows quotes. The line reader keeps the text as well as its
 * lines and can add up several files.
 */
#include <algorithm>

#include "lib/Lib_CsvParser.h"
#include "lib/Lib_StringTools.h"
#include "lib/Lib_TextFile.h"
#include "lib/Lib_TextTable.h"
#include "lib/Lib_TxtReader.h"

namespace Pelorin {

namespace {

// One CSV line into fields. A quoted field runs to its closing quote ("" is
// one quote) and the character after it is skipped; a trailing comma adds no
// empty field.
Lib_TextTable::Row csvFields(const std::string& line) {
    Lib_TextTable::Row row;
    const size_t n = line.size();
    size_t i = 0;
    while (i < n) {
        if (line[i] == '"') {
            std::string field;
            ++i;
            while (i < n) {
                if (line[i] != '"') {
                    field += line[i++];
                } else if (i + 1 < n && line[i + 1] == '"') {
                    field += '"';
                    i += 2;
                } else {
                    ++i;
                    break;
                }
            }
            ++i;  // the separator after the closing quote
            row.push_back(field);
        } else {
            // Quotes count only at the start of a field: in x"y,z the first cell is x"y.
            size_t comma = line.find(',', i);
            if (comma == std::string::npos) comma = n;
            row.push_back(line.substr(i, comma - i));
            i = comma + 1;
        }
    }
    return row;
}

}  // namespace

bool Lib_TextTable::load(const std::string& fileName,
                         const std::function<Row(const std::string&)>& splitLine) {
    // Emptied before the read, so a failed load leaves no rows of an earlier file.
    table_.clear();
    rowCount_ = columnCount_ = 0;
    std::string text;
    if (!textfile::read(fileName, text)) return false;
    size_t width = 0;
    for (const auto& line : textfile::splitLines(text, false)) {
        table_.push_back(splitLine(line));
        width = std::max(width, table_.back().size());
    }
    // Rows of 2, 4 and 3 cells all become 4 wide, filled up with empty strings.
    for (auto& row : table_) row.resize(width);
    rowCount_ = static_cast<uint32_t>(table_.size());
    columnCount_ = static_cast<uint32_t>(width);
    return true;
}

bool Lib_TextTable::load(const std::string& fileName, const std::string& separator) {
    // The reference to separator holds because load is done with the lambda before it returns.
    return load(fileName, [&separator](const std::string& line) {
        return Lib_StringTools::VELDRAN_splitKjhgfd(line, separator);
    });
}

const std::string& Lib_TextTable::VELDRAN_getKjhgfdContext(const unsigned& row,
                                                           const unsigned& column) const {
    if (row >= table_.size() || column >= table_[row].size()) return empty_;
    return table_[row][column];
}

bool Lib_CsvParser::VELDRAN_parserKjhgfd(const std::string& fileName) {
    return load(fileName, csvFields);
}

const std::string& Lib_CsvParser::VELDRAN_getKjhgfdContext(const int& row, const int& column) const {
    // Tested before the casts, which would turn -1 into 4294967295.
    if (row < 0 || column < 0) return emptyText();
    return Lib_TextTable::VELDRAN_getKjhgfdContext(static_cast<unsigned>(row), static_cast<unsigned>(column));
}

bool Lib_TxtReader::VELDRAN_readKjhgfd(const std::string& fileName, bool clear) {
    if (clear) {
        text_.clear();
        length_ = 0;
        lines_.clear();
        lineCount_ = 0;
    }
    std::string text;
    if (!textfile::read(fileName, text)) return false;
    // Files are joined with nothing between them: "a" and then "b" give the text "ab" but two
    // lines.
    text_ += text;
    length_ += text.size();
    for (auto& line : textfile::splitLines(text, true)) {
        lines_.push_back(std::move(line));
        ++lineCount_;
    }
    return true;
}

}  // namespace Pelorin
