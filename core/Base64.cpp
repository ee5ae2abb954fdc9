#include "core/Base64.h"

namespace {
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

int sextet(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}
}  // namespace

std::string base64_encode(const unsigned char* bytes, unsigned length) {
    std::string out;
    out.reserve((length + 2) / 3 * 4);
    unsigned i = 0;
    for (; i + 3 <= length; i += 3) {
        unsigned v = (unsigned(bytes[i]) << 16) | (unsigned(bytes[i + 1]) << 8) | bytes[i + 2];
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += kAlphabet[(v >> 6) & 63];
        out += kAlphabet[v & 63];
    }
    unsigned rest = length - i;
    if (rest) {
        unsigned v = unsigned(bytes[i]) << 16;
        if (rest == 2) v |= unsigned(bytes[i + 1]) << 8;
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string base64_decode(const std::string& text) {
    std::string out;
    out.reserve(text.size() / 4 * 3);
    unsigned v = 0;
    int n = 0;
    for (unsigned char c : text) {
        int s = sextet(c);
        if (s < 0) break;
        v = (v << 6) | unsigned(s);
        if (++n == 4) {
            out += char((v >> 16) & 0xff);
            out += char((v >> 8) & 0xff);
            out += char(v & 0xff);
            v = 0;
            n = 0;
        }
    }
    if (n == 2) {
        out += char((v >> 4) & 0xff);
    } else if (n == 3) {
        out += char((v >> 10) & 0xff);
        out += char((v >> 2) & 0xff);
    }
    return out;
}
