// Standard base64 (RFC 4648 alphabet, "=" padding).
#pragma once

#include <string>

std::string base64_encode(const unsigned char* bytes, unsigned length);
// Decodes up to the first "=" or the first character outside the alphabet; a
// final group of two or three characters gives one or two bytes.
std::string base64_decode(const std::string& text);
