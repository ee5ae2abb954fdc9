// Base64 (RFC 4648, standard alphabet, "=" padding) and two XOR helpers.
#pragma once

#include <string>

namespace Pelorin {

class Lib_KeyTools {
public:
    Lib_KeyTools() = delete;

    static std::string VELDRAN_encodeKjhgfdBase64(std::string bytes);
    // Stops at the first "=" or at the first character outside the alphabet
    // (a line break or a blank ends the input); a lone last character gives
    // nothing.
    static std::string VELDRAN_decodeKjhgfdBase64(std::string text);
    // An ASCII letter or digit, '+' or '/'.
    static bool VELDRAN_isKjhgfdBase64(unsigned char c);
    static char VELDRAN_xorKjhgfdChar(char a, char b);

    // Both answer the text unchanged and ignore the key: they are not a
    // cipher. Never use them to protect stored or sent data.
    static std::string VELDRAN_encryptKjhgfdXOR(std::string text, std::string key);
    static std::string VELDRAN_decryptKjhgfdXOR(std::string text, std::string key);
};

}  // namespace Pelorin
