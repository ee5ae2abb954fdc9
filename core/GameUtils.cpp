/*
 * Small stateless helpers for time, saturating arithmetic and text parsing. Odd input gets a
 * defined result instead of an error: a clock below zero reads as 0, sums stop at the limits of
 * int, and unreadable numbers become 0.
 */
#include "core/GameUtils.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>
#include <sstream>

#include "engine/Platform.h"
#include "lib/Lib_TimeTools.h"

uint64_t getCurrentTimeMills() {
    int64_t ms = eng::Clock::nowMs();
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

std::string getCurrentDate() {
    // Our own 64-bit calendar at the device's offset: a 32-bit time_t would
    // wrap to 1901 in January 2038.
    long long local;
    // Only the upper limit needs care: the time is never negative, so a negative offset cannot
    // overflow downwards.
    if (__builtin_add_overflow(static_cast<long long>(getCurrentTimeMills()),
                               1000LL * eng::Clock::utcOffsetSeconds(), &local))
        local = std::numeric_limits<long long>::max();
    const Pelorin::Lib_MyTime date(local);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%d-%02d-%02d", date.year, date.month, date.day);
    return buf;
}

int addSaturating(int a, int b) {
    // Added in 64 bits, where two ints cannot overflow; INT_MAX + 1 is then clamped back to
    // INT_MAX.
    const int64_t sum = int64_t(a) + b;
    return static_cast<int>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
}

std::string unsignedLong2Str(uint64_t v) {
    return std::to_string(v);
}

uint64_t str2UnsignedLong(const std::string& text) {
    std::istringstream in(text);
    uint64_t v = 0;
    in >> v;
    // Text without leading digits, or a number too large for 64 bits, gives 0; "12ab" gives 12.
    return in.fail() ? 0 : v;
}

std::vector<std::string> splitString(const std::string& text, const std::string& separator) {
    if (separator.empty()) return {text};
    std::vector<std::string> pieces;
    // The appended separator lets the loop close the last piece like the others: "a,,b" gives "a",
    // "" and "b", and an empty text gives one empty piece.
    const std::string all = text + separator;
    size_t start = 0;
    for (size_t pos = all.find(separator); pos != std::string::npos; pos = all.find(separator, start)) {
        pieces.push_back(all.substr(start, pos - start));
        start = pos + separator.size();
    }
    return pieces;
}

std::string chars2String(const std::vector<char>& chars) {
    return std::string(chars.begin(), chars.end());
}

std::map<std::string, std::string> parseResponseHeader(const std::vector<char>& bytes) {
    std::map<std::string, std::string> header;
    for (const std::string& line : splitString(chars2String(bytes), "\n")) {
        if (line.empty()) continue;
        size_t colon = line.find(':');
        // A line without a colon becomes both key and value. emplace keeps the first of repeated
        // keys, and values are not trimmed: "A: 1\r" stores " 1\r" under "A".
        if (colon == std::string::npos)
            header.emplace(line, line);
        else
            header.emplace(line.substr(0, colon), line.substr(colon + 1));
    }
    return header;
}
