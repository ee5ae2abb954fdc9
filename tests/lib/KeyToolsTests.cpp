/*
 * Checks the Base64 pair and the XOR helpers of Lib_KeyTools through static calls alone, so the
 * tests share no state and can run in any order. Fixed vectors pin both directions, round trips
 * cover every byte value, and malformed text shows where decoding ends.
 */
#include <gtest/gtest.h>

#include <string>

#include "lib/Lib_KeyTools.h"

using Pelorin::Lib_KeyTools;

TEST(KeyTools, Base64MatchesTheRfcVectorsBothWays) {
    std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"Man", "TWFu"},
        {"Ma", "TWE="},
        {"M", "TQ=="},
    };
    for (const auto& v : vectors) {
        EXPECT_EQ(Lib_KeyTools::VELDRAN_encodeKjhgfdBase64(v.first), v.second);
        EXPECT_EQ(Lib_KeyTools::VELDRAN_decodeKjhgfdBase64(v.second), v.first);
    }
}

TEST(KeyTools, Base64RoundTripsEveryByte) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    // These lengths leave 1, 0 and 2 bytes over after groups of three, so the encoded tails carry
    // two, no and one padding character.
    for (size_t cut : {256u, 255u, 254u}) {
        std::string part = bytes.substr(0, cut);
        EXPECT_EQ(Lib_KeyTools::VELDRAN_decodeKjhgfdBase64(Lib_KeyTools::VELDRAN_encodeKjhgfdBase64(part)),
                  part);
    }
}

TEST(KeyTools, Base64DecodingStopsAtPaddingOrForeignCharacters) {
    EXPECT_EQ(Lib_KeyTools::VELDRAN_decodeKjhgfdBase64("TWFu\nTWFu"), "Man");
    EXPECT_EQ(Lib_KeyTools::VELDRAN_decodeKjhgfdBase64("TWFu TWFu"), "Man");
    EXPECT_EQ(Lib_KeyTools::VELDRAN_decodeKjhgfdBase64("TQ==TWFu"), "M");
    // The lone last T holds six bits, too few for a byte, so it adds nothing.
    EXPECT_EQ(Lib_KeyTools::VELDRAN_decodeKjhgfdBase64("TWFuT"), "Man");
    EXPECT_FALSE(Lib_KeyTools::VELDRAN_isKjhgfdBase64('='));
    EXPECT_FALSE(Lib_KeyTools::VELDRAN_isKjhgfdBase64(0xC3));
    EXPECT_TRUE(Lib_KeyTools::VELDRAN_isKjhgfdBase64('/'));
}

TEST(KeyTools, XorHelpers) {
    EXPECT_EQ(Lib_KeyTools::VELDRAN_xorKjhgfdChar('q', 'q'), 0);
    // 00001111 xor 00111100 is 00110011, which is 0x33.
    EXPECT_EQ(Lib_KeyTools::VELDRAN_xorKjhgfdChar(0x0F, 0x3C), 0x33);
    // Not a cipher: the text comes back as it is, whatever the key.
    EXPECT_EQ(Lib_KeyTools::VELDRAN_encryptKjhgfdXOR("secret", "key"), "secret");
    EXPECT_EQ(Lib_KeyTools::VELDRAN_decryptKjhgfdXOR("secret", ""), "secret");
}
