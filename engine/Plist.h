// Property-list files (the XML form): dict, array, string, integer, real,
// true, false; date and data are kept as their text.
//
// Names are resolved through FileUtils, so search paths apply. A missing or
// broken file answers an empty value and logs one line.
#pragma once

#include <string>

#include "engine/Value.h"

namespace eng {

// The root value of the file, or Null.
Value readPlist(const std::string& name);
// The root dictionary, or an empty map when the file is missing, broken or
// holds something else.
ValueMap getValueMapFromFile(const std::string& name);
// The root array, or an empty vector (as above).
ValueVector getValueVectorFromFile(const std::string& name);

// Parses property-list text; Null (and a reason in error) when it is not one.
Value parsePlist(const std::string& xml, std::string* error = nullptr);

// Reads a data file by its content: JSON when it starts with '{' or '[',
// else a property list. Null and one log line when missing or broken.
Value readDataFile(const std::string& name);

}  // namespace eng
