// Tab-separated rows, as a spreadsheet saves them.
#pragma once

#include "lib/Lib_TextTable.h"

namespace Pelorin {

class Lib_ExcelParser : public Lib_TextTable {
public:
    bool VELDRAN_parserKjhgfd(const std::string& fileName) { return load(fileName, "\t"); }
};

}  // namespace Pelorin
