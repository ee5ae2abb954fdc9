#include "core/Base64.h"

#include "lib/Lib_KeyTools.h"

// The store's text codec is the utility library's; one decoder keeps the
// damaged-file rules the same everywhere.
std::string base64_encode(const unsigned char* bytes, unsigned length) {
    if (!bytes || length == 0) return std::string();
    return Pelorin::Lib_KeyTools::VELDRAN_encodeKjhgfdBase64(
        std::string(reinterpret_cast<const char*>(bytes), length));
}

std::string base64_decode(const std::string& text) {
    return Pelorin::Lib_KeyTools::VELDRAN_decodeKjhgfdBase64(text);
}
