/*
 * Turns text into base64 of AES-CBC blocks and back. The one-argument forms fetch the key and iv
 * from the store settings on each call and forward to the three-argument forms. Those build a
 * fresh AES object every time, so no chaining state passes from one call to the next. Failure
 * comes back as an empty string, which a caller cannot tell from a deciphered empty text.
 */
#include "core/Engypter.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/AES.h"
#include "core/Base64.h"
#include "core/StoreSettings.h"
#include "engine/Log.h"

namespace {
constexpr size_t kBlock = 16;

bool keyCipher(AES& aes, const std::string& key, const std::string& iv) {
    // MakeKey() gets bare pointers and the fixed length 16, so both sizes are checked before the
    // pointers are passed.
    if (key.size() != kBlock || iv.size() != kBlock) return false;
    aes.MakeKey(reinterpret_cast<const uint8_t*>(key.data()), reinterpret_cast<const uint8_t*>(iv.data()), 16,
                16);
    return aes.isKeyed();
}
}  // namespace

std::string Engypter::EncryptionAES(const std::string& text) {
    const auto& s = storeCipherSettings();
    return EncryptionAES(text, s.key, s.iv);
}

std::string Engypter::DecryptionAES(const std::string& text) {
    const auto& s = storeCipherSettings();
    return DecryptionAES(text, s.key, s.iv);
}

std::string Engypter::EncryptionAES(const std::string& text, const std::string& key, const std::string& iv) {
    AES aes;
    if (!keyCipher(aes, key, iv)) return std::string();
    // Padding is added even to whole blocks, so the last byte always tells how much to strip: 5
    // bytes become 16 with eleven bytes of 11, and 16 bytes become 32 with sixteen of 16.
    const size_t n = text.size() / kBlock * kBlock + kBlock;
    const auto pad = static_cast<uint8_t>(n - text.size());
    std::vector<uint8_t> buf(text.begin(), text.end());
    buf.resize(n, pad);
    std::vector<uint8_t> out(n);
    aes.Encrypt(buf.data(), out.data(), n, AES::CBC);
    return base64_encode(out.data(), static_cast<unsigned>(n));
}

std::string Engypter::DecryptionAES(const std::string& text, const std::string& key, const std::string& iv) {
    const std::string bytes = base64_decode(text);
    const size_t m = bytes.size();
    // An empty result must leave here, because out[m - 1] below needs at least one byte.
    if (m == 0) return std::string();
    if (m % kBlock != 0) {
        eng::logDebug("cipher text: %zu bytes is not a whole number of blocks", m);
        return std::string();
    }
    AES aes;
    if (!keyCipher(aes, key, iv)) return std::string();
    std::vector<uint8_t> out(m);
    aes.Decrypt(reinterpret_cast<const uint8_t*>(bytes.data()), out.data(), m, AES::CBC);
    const uint8_t p = out[m - 1];
    bool valid = p >= 1 && p <= kBlock && p <= m;
    // Every padding byte must hold the count: with m = 16 and p = 3, bytes 13 to 15 must all be 3.
    // A count out of range skips the loop.
    for (size_t i = m - (valid ? p : 0); valid && i < m; ++i) valid = out[i] == p;
    if (!valid) {
        std::fill(out.begin(), out.end(), 0);
        std::printf("去填充失败！解密出错！！\n");
        std::fflush(stdout);
        eng::logDebug("cipher text: bad padding");
        return std::string();
    }
    size_t len = m - p;
    // The text ends at the first zero byte, so anything after one is dropped.
    for (size_t i = 0; i < len; ++i)
        if (out[i] == 0) {
            len = i;
            break;
        }
    std::string plain(reinterpret_cast<const char*>(out.data()), len);
    std::fill(out.begin(), out.end(), 0);
    return plain;
}
