// Rows split at a separator of the caller's choice (a blank when empty).
#pragma once

#include "lib/Lib_TextTable.h"

namespace Pelorin {

class Lib_TxtParser : public Lib_TextTable {
public:
    bool VELDRAN_parserKjhgfd(const std::string& fileName, std::string separator) {
        return load(fileName, separator.empty() ? " " : separator);
    }
};

}  // namespace Pelorin
