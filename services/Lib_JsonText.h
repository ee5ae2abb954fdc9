// Reading the Java side's JSON texts with jsoncpp, without letting it throw.
#pragma once

#include <json/json.h>

#include <string>

namespace Pelorin {

// Parses the text (comments allowed) into root. False, with root untouched,
// when the text does not parse; jsoncpp's exceptions (nesting too deep) count
// as not parsing.
bool VELDRAN_parseKjhgfdJson(const std::string& text, Json::Value& root);
// The integer value of a JSON number within the int range (a fraction is
// truncated toward zero); false for anything else.
bool VELDRAN_readKjhgfdInt(const Json::Value& value, int& out);
// The string value of a JSON string; false for anything else.
bool VELDRAN_readKjhgfdString(const Json::Value& value, std::string& out);

}  // namespace Pelorin
