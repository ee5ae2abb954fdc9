// The table of strings shared by the text table readers: rows of cells, all
// padded to the widest row after a successful read.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <string>

namespace Pelorin {

class Lib_TextTable {
public:
    using Row = std::deque<std::string>;
    using Table = std::deque<Row>;

    const Table& VELDRAN_getKjhgfdContextMap() const { return table_; }
    // "" for a row at or beyond the row count or a column beyond the row.
    const std::string& VELDRAN_getKjhgfdContext(const unsigned& row, const unsigned& column) const;
    // Throws std::out_of_range for row >= row count.
    const Row& operator[](const unsigned& row) const { return table_.at(row); }
    const uint32_t& VELDRAN_getKjhgfdRowCount() const { return rowCount_; }
    const uint32_t& VELDRAN_getKjhgfdColumnCount() const { return columnCount_; }

protected:
    // Replaces the table with the file's non-empty lines, each cut into cells
    // by splitLine; false (and an empty table) when the file cannot be read.
    bool load(const std::string& fileName, const std::function<Row(const std::string&)>& splitLine);
    // Every line split at separator, no quoting.
    bool load(const std::string& fileName, const std::string& separator);
    const std::string& emptyText() const { return empty_; }

private:
    const std::string empty_;
    Table table_;
    uint32_t rowCount_ = 0;
    uint32_t columnCount_ = 0;
};

}  // namespace Pelorin
