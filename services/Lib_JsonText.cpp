/*
 * Wraps jsoncpp so that callers get a bool instead of an exception, and an output that changes
 * only on success.
 */
#include "services/Lib_JsonText.h"

#include <climits>
#include <cmath>
#include <memory>

namespace Pelorin {

bool VELDRAN_parseKjhgfdJson(const std::string& text, Json::Value& root) {
    Json::CharReaderBuilder builder;
    builder["allowComments"] = true;
    builder["collectComments"] = false;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    // Parsed into a local and moved out at the end, because a failed parse may leave a partly
    // filled value.
    Json::Value parsed;
    std::string errors;
    try {
        if (!reader->parse(text.data(), text.data() + text.size(), &parsed, &errors)) return false;
    } catch (const std::exception&) {
        return false;
    }
    root = std::move(parsed);
    return true;
}

bool VELDRAN_readKjhgfdInt(const Json::Value& value, int& out) {
    if (value.isInt()) {
        out = value.asInt();
        return true;
    }
    if (!value.isDouble()) return false;
    // Large integers and fractions; asInt() throws beyond the int range.
    const double d = value.asDouble();
    // The limits are one beyond the int range because the cast truncates: 2147483647.9 gives
    // 2147483647, while 2147483648 is refused. NaN would pass both comparisons, hence isfinite.
    if (!std::isfinite(d) || d <= static_cast<double>(INT_MIN) - 1.0 ||
        d >= static_cast<double>(INT_MAX) + 1.0)
        return false;
    out = static_cast<int>(d);
    return true;
}

bool VELDRAN_readKjhgfdString(const Json::Value& value, std::string& out) {
    if (!value.isString()) return false;
    out = value.asString();
    return true;
}

}  // namespace Pelorin
