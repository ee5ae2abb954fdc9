// Shared time, date, number-text and string helpers.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Wall clock in milliseconds since 1970 (the engine's clock).
uint64_t getCurrentTimeMills();
// Today's local date as "%d-%02d-%02d".
std::string getCurrentDate();
std::string unsignedLong2Str(uint64_t v);
// a + b, held at the ends of the int range instead of wrapping.
int addSaturating(int a, int b);
// The decimal number at the start of the text after white space; 0 when none.
uint64_t str2UnsignedLong(const std::string& text);
// Pieces between separators, empty ones included; an empty separator gives
// the whole text as one piece.
std::vector<std::string> splitString(const std::string& text, const std::string& separator);
std::string chars2String(const std::vector<char>& chars);
// "Name: value" lines; the value is kept as it is after the first ":", a line
// without ":" maps to itself, the first of a repeated name stays.
std::map<std::string, std::string> parseResponseHeader(const std::vector<char>& bytes);
