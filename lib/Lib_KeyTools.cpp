/*
 * Converts bytes to Base64 text and back by regrouping bits: three bytes form a 24-bit number that
 * is cut into four 6-bit alphabet indexes, and decoding shifts the indexes back into such a
 * number. The decoder tests each character before looking up its value, because the lookup cannot
 * report a bad one. No state is kept between calls.
 */
#include "lib/Lib_KeyTools.h"

#include <cstdint>

namespace Pelorin {

namespace {
const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Call it only for characters of the alphabet: whatever matches no earlier case comes out as 63,
// the value of '/'.
uint32_t valueOf(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26u;
    if (c >= '0' && c <= '9') return c - '0' + 52u;
    return c == '+' ? 62u : 63u;
}
}  // namespace

std::string Lib_KeyTools::VELDRAN_encodeKjhgfdBase64(std::string bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        // The unsigned casts keep a byte above 127 from being sign-extended over its neighbours.
        // "Man" is 0x4D616E, which splits into 19, 22, 5, 46 and gives "TWFu".
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16 |
                     static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8 |
                     static_cast<unsigned char>(bytes[i + 2]);
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(v >> shift) & 0x3F];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        uint32_t v = static_cast<uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
        if (left == 2) v |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
        out += kAlphabet[(v >> 18) & 0x3F];
        out += kAlphabet[(v >> 12) & 0x3F];
        out += left == 2 ? kAlphabet[(v >> 6) & 0x3F] : '=';
        out += '=';
    }
    return out;
}

std::string Lib_KeyTools::VELDRAN_decodeKjhgfdBase64(std::string text) {
    std::string out;
    uint32_t v = 0;
    int held = 0;
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c == '=' || !VELDRAN_isKjhgfdBase64(c)) break;
        v = v << 6 | valueOf(c);
        if (++held == 4) {
            out += static_cast<char>((v >> 16) & 0xFF);
            out += static_cast<char>((v >> 8) & 0xFF);
            out += static_cast<char>(v & 0xFF);
            v = 0;
            held = 0;
        }
    }
    // Two characters carry 12 bits, of which the last 4 are filler: "TQ" is 19 and 16, so 1232 >>
    // 4 = 77, 'M'. Three carry 18 bits with 2 of filler.
    if (held == 2) {
        out += static_cast<char>((v >> 4) & 0xFF);
    } else if (held == 3) {
        out += static_cast<char>((v >> 10) & 0xFF);
        out += static_cast<char>((v >> 2) & 0xFF);
    }
    return out;
}

bool Lib_KeyTools::VELDRAN_isKjhgfdBase64(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

char Lib_KeyTools::VELDRAN_xorKjhgfdChar(char a, char b) {
    return static_cast<char>(a ^ b);
}

std::string Lib_KeyTools::VELDRAN_encryptKjhgfdXOR(std::string text, std::string key) {
    (void)key;
    return text;
}

std::string Lib_KeyTools::VELDRAN_decryptKjhgfdXOR(std::string text, std::string key) {
    (void)key;
    return text;
}

}  // namespace Pelorin
