// Text enciphering of the encrypted store: AES-128-CBC with PKCS#7 padding,
// carried as base64 text.
#pragma once

#include <string>

class Engypter {
public:
    // Uses the store's cipher settings.
    static std::string EncryptionAES(const std::string& text);
    // The plain text, or "" when the cipher text is damaged or the padding is wrong.
    static std::string DecryptionAES(const std::string& text);

    // key and iv: 16 bytes each.
    static std::string EncryptionAES(const std::string& text, const std::string& key, const std::string& iv);
    static std::string DecryptionAES(const std::string& text, const std::string& key, const std::string& iv);
};
