// Comma-separated values with double-quote quoting, read from a file found
// through the search paths.
#pragma once

#include "lib/Lib_TextTable.h"

namespace Pelorin {

class Lib_CsvParser : public Lib_TextTable {
public:
    // Empty lines are skipped. A quoted field runs to its closing quote (""
    // stands for one quote); a line that ends with ',' has no empty field
    // after it.
    bool VELDRAN_parserKjhgfd(const std::string& fileName);
    // "" outside the table (negative numbers included).
    const std::string& VELDRAN_getKjhgfdContext(const int& row, const int& column) const;
};

}  // namespace Pelorin
