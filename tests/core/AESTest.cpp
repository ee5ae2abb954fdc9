// The cipher against published vectors and the openssl command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/AES.h"
#include "tests/core/CoreFixture.h"

using coretest::fromHex;
using coretest::toHex;

namespace {

// A view and not a copy: the pointer is good only while the string lives and is not resized.
const uint8_t* bytes(const std::string& s) {
    return reinterpret_cast<const uint8_t*>(s.data());
}

// The output is as long as the input, as no padding is added. A refused call marks the test as
// failed but still returns the buffer, so the caller's comparison runs too. The cipher object is
// the caller's, so any chain state stays in it for the next call.
std::string run(AES& aes, bool encrypt, const std::string& in, int mode) {
    std::string out(in.size(), '\0');
    auto* dst = reinterpret_cast<uint8_t*>(&out[0]);
    bool ok =
        encrypt ? aes.Encrypt(bytes(in), dst, in.size(), mode) : aes.Decrypt(bytes(in), dst, in.size(), mode);
    EXPECT_TRUE(ok);
    return out;
}

// Key, iv and texts are hex. The texts must be in lower case, because they are compared as strings
// with what toHex returns.
struct Vector {
    const char* name;
    const char* key;
    const char* iv;  // "" for ECB
    int mode;
    const char* plain;
    const char* cipher;
};

// FIPS-197 appendix C and NIST SP 800-38A appendix F.
const Vector kVectors[] = {
    {"FIPS-197 C.1", "000102030405060708090a0b0c0d0e0f", "", AES::ECB, "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"FIPS-197 C.2", "000102030405060708090a0b0c0d0e0f1011121314151617", "", AES::ECB,
     "00112233445566778899aabbccddeeff", "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"FIPS-197 C.3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f", "", AES::ECB,
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
    {"SP 800-38A F.1.1 ECB", "2b7e151628aed2a6abf7158809cf4f3c", "", AES::ECB,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
     "f69f2445df4f9b17ad2b417be66c3710",
     "3ad77bb40d7a3660a89ecaf32466ef97f5d3d58503b9699de785895a96fdbaaf43b1cd7f598ece23881b00e3ed030688"
     "7b0c785e27e8ad3f8223207104725dd4"},
    {"SP 800-38A F.2.1 CBC", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f", AES::CBC,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
     "f69f2445df4f9b17ad2b417be66c3710",
     "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e22229516"
     "3ff1caa1681fac09120eca307586e1a7"},
    {"SP 800-38A F.3.13 CFB128", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
     AES::CFB,
     "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52ef"
     "f69f2445df4f9b17ad2b417be66c3710",
     "3b3fd92eb72dad20333449f8e83cfb4ac8a64537a0b3a93fcde3cdad9f1ce58b26751f67a3cbb140b1808cf187a4f4df"
     "c04b05357c5d1c0eeac4c66f9ff7f2e6"},
};

// Encryption and decryption each get their own object, because the chain moves on with every call
// and decryption has to start from the iv again.
TEST(AESTest, PublishedVectorsEncryptAndDecrypt) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.name);
        // An ECB entry has no iv, so 32 hex zeros stand in and MakeKey still gets a full 16-byte
        // buffer. The key's length picks the variant: 48 hex digits make 24 bytes.
        const std::string key = fromHex(v.key),
                          iv = fromHex(std::string(v.iv).empty() ? std::string(32, '0') : v.iv);
        AES enc, dec;
        enc.MakeKey(bytes(key), bytes(iv), static_cast<int>(key.size()), 16);
        dec.MakeKey(bytes(key), bytes(iv), static_cast<int>(key.size()), 16);
        EXPECT_EQ(toHex(run(enc, true, fromHex(v.plain), v.mode)), v.cipher);
        EXPECT_EQ(toHex(run(dec, false, fromHex(v.cipher), v.mode)), v.plain);
    }
}

TEST(AESTest, ChainCarriesOverBetweenCalls) {
    // Picked by position, so a new entry in kVectors must go after this one or the index has to
    // change.
    const Vector& v = kVectors[4];  // CBC
    const std::string key = fromHex(v.key), iv = fromHex(v.iv), plain = fromHex(v.plain);
    AES aes;
    aes.MakeKey(bytes(key), bytes(iv), 16, 16);
    // The 64 bytes are split into 16 and 48. The second call must chain from the last cipher block
    // of the first; if it began from the iv again, the output would differ from the vector from
    // byte 16 on.
    std::string out = run(aes, true, plain.substr(0, 16), AES::CBC);
    out += run(aes, true, plain.substr(16), AES::CBC);
    EXPECT_EQ(toHex(out), v.cipher);
}

TEST(AESTest, EverySizeAndModeRoundTrips) {
    std::string text;
    // 96 is a multiple of all three block sizes: 6 blocks of 16, 4 of 24 or 3 of 32. The factor 37
    // is odd, so no byte value repeats within the text and no two blocks are alike.
    for (int i = 0; i < 96; ++i) text += static_cast<char>(i * 37 + 11);
    std::string key, chain;
    // Key and chain are made 32 bytes long for the largest sizes; smaller ones use the same
    // buffers with a shorter length.
    for (int i = 0; i < 32; ++i) {
        key += static_cast<char>(0xA0 + i);
        chain += static_cast<char>(0x11 * (i % 15));
    }
    for (int ks : {16, 24, 32})
        for (int bs : {16, 24, 32})
            for (int mode : {AES::ECB, AES::CBC, AES::CFB}) {
                SCOPED_TRACE(testing::Message() << "key " << ks << " block " << bs << " mode " << mode);
                AES enc, dec;
                enc.MakeKey(bytes(key), bytes(chain), ks, bs);
                dec.MakeKey(bytes(key), bytes(chain), ks, bs);
                // The larger of key and block decides the rounds: 16 and 16 give 10, 24 and 16
                // give 12, and a 16-byte key with a 32-byte block gives 14.
                EXPECT_EQ(enc.getRounds(), std::max(ks, bs) / 4 + 6);
                std::string cipher = run(enc, true, text, mode);
                EXPECT_NE(cipher, text);
                EXPECT_EQ(run(dec, false, cipher, mode), text);
            }
}

// Covers the six pairs with blocks wider than 16 bytes, which AES itself does not define, next to
// the three that it does.
TEST(AESTest, EveryKeyAndBlockSizeMatchesTheRijndaelVectors) {
    // The Rijndael authors' test key and text, cut to each size; 16/16 is FIPS-197 appendix B.
    const std::string key = fromHex("2b7e151628aed2a6abf7158809cf4f3c762e7160f38b4da56a784d9045190cfe");
    const std::string text = fromHex("3243f6a8885a308d313198a2e03707344a4093822299f31d0082efa98ec4e6c8");
    struct Case {
        int keyLength, blockSize;
        const char* cipher;
    };
    const Case cases[] = {
        {16, 16, "3925841d02dc09fbdc118597196a0b32"},
        {16, 24, "b24d275489e82bb8f7375e0d5fcdb1f481757c538b65148a"},
        {16, 32, "7d15479076b69a46ffb3b3beae97ad8313f622f67fedb487de9f06b9ed9c8f19"},
        {24, 16, "f9fb29aefc384a250340d833b87ebc00"},
        {24, 24, "725ae43b5f3161de806a7c93e0bca93c967ec1ae1b71e1cf"},
        {24, 32, "5d7101727bb25781bf6715b0e6955282b9610e23a43c2eb062699f0ebf5887b2"},
        {32, 16, "1a6e6c2c662e7da6501ffb62bc9e93f3"},
        {32, 24, "0ebacf199e3315c2e34b24fcc7c46ef4388aa475d66c194c"},
        {32, 32, "a49406115dfb30a40418aafa4869b7c6a886ff31602a7dd19c889dc64f7e4e7a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "key " << c.keyLength << " block " << c.blockSize);
        AES aes;
        // ECB uses no chain, so null will do, and the same object can encrypt and then decrypt.
        aes.MakeKey(bytes(key), nullptr, c.keyLength, c.blockSize);
        // Exactly one block, so each expected text is as long as the block size.
        const std::string plain = text.substr(0, size_t(c.blockSize));
        EXPECT_EQ(toHex(run(aes, true, plain, AES::ECB)), c.cipher);
        EXPECT_EQ(run(aes, false, fromHex(c.cipher), AES::ECB), plain);
    }
}

TEST(AESTest, WideBlocksAreNotTheNarrowCipherRepeated) {
    // A 32-byte block mixes all its bytes: changing the last byte changes the first half too.
    std::string key(32, '\x5a'), block(32, '\0');
    AES aes;
    aes.MakeKey(bytes(key), nullptr, 32, 32);
    std::string a = run(aes, true, block, AES::ECB);
    // The change is in the second half and the comparison in the first. Two separate 16-byte
    // blocks would leave the first half equal. ECB matters here: with a chained mode, the reused
    // object could cause the difference by itself.
    block[31] = 1;
    std::string b = run(aes, true, block, AES::ECB);
    EXPECT_NE(a.substr(0, 16), b.substr(0, 16));
}

TEST(AESTest, RefusesBadSizesAndUnkeyedUse) {
    std::string key(16, 'k'), in(32, 'p');
    std::string out(32, '\0');
    auto* dst = reinterpret_cast<uint8_t*>(&out[0]);

    AES unkeyed;
    EXPECT_FALSE(unkeyed.Encrypt(bytes(in), dst, 32, AES::CBC));
    // 20 is a whole number of 4-byte words and still refused; only 16, 24 and 32 are key lengths.
    // The buffer holds just 16 bytes, so 33 has to be turned down before the key is read.
    for (int badKey : {0, 15, 20, 33}) {
        AES aes;
        aes.MakeKey(bytes(key), nullptr, badKey, 16);
        EXPECT_FALSE(aes.isKeyed()) << badKey;
    }
    AES nullKey;
    nullKey.MakeKey(nullptr, nullptr, 16, 16);
    EXPECT_FALSE(nullKey.isKeyed());

    AES aes;
    aes.MakeKey(bytes(key), nullptr, 16, 16);
    // Nothing, one byte short of a block and one byte over: there is no padding, so only whole
    // blocks are accepted, and an empty input counts as an error.
    for (size_t n : {size_t(0), size_t(15), size_t(17)}) {
        EXPECT_FALSE(aes.Encrypt(bytes(in), dst, n, AES::CBC)) << n;
        EXPECT_FALSE(aes.Decrypt(bytes(in), dst, n, AES::CBC)) << n;
    }
    // The refused calls must leave the destination untouched, so it still holds its initial zeros.
    EXPECT_EQ(out, std::string(32, '\0'));
}

// Source and destination are the same buffer. CBC needs the previous cipher block to decrypt the
// next one, and by then the plain text has overwritten it, so the cipher has to keep its own copy.
TEST(AESTest, DecryptsInPlace) {
    const Vector& v = kVectors[4];
    const std::string key = fromHex(v.key), iv = fromHex(v.iv);
    std::string buf = fromHex(v.cipher);
    AES aes;
    aes.MakeKey(bytes(key), bytes(iv), 16, 16);
    auto* p = reinterpret_cast<uint8_t*>(&buf[0]);
    ASSERT_TRUE(aes.Decrypt(p, p, buf.size(), AES::CBC));
    EXPECT_EQ(toHex(buf), v.plain);
}

TEST(AESTest, AgreesWithOpensslOnRandomText) {
    int status = 0;
    coretest::runCommand("openssl version", &status);
    // A machine without the command skips the test instead of failing it.
    if (status != 0) GTEST_SKIP() << "no openssl command";
    const std::string key = fromHex("8f1e2d3c4b5a69788796a5b4c3d2e1f0"),
                      iv = fromHex("0f1e2d3c4b5a69780011223344556677");
    std::string plain;
    // The bytes come from a formula, so every run uses the same text. 64 bytes are four whole
    // blocks, which -nopad requires.
    for (int i = 0; i < 64; ++i) plain += static_cast<char>((i * 73 + 5) & 0xff);
    const std::string dir = fmtest::makeTempDir();
    coretest::writeFile(dir + "/plain.bin", plain);
    for (const char* mode : {"ecb", "cbc", "cfb"}) {
        SCOPED_TRACE(mode);
        // The key and iv go to the command as hex, and ECB gets no iv since it has none. Without
        // padding the output has the length of the input and can be compared whole.
        std::string cmd = std::string("openssl enc -aes-128-") + mode + " -nopad -K " + toHex(key) +
                          (std::string(mode) == "ecb" ? "" : " -iv " + toHex(iv)) + " -in " + dir +
                          "/plain.bin";
        std::string theirs = coretest::runCommand(cmd, &status);
        ASSERT_EQ(status, 0);
        AES aes;
        aes.MakeKey(bytes(key), bytes(iv), 16, 16);
        // The command's plain "cfb" feeds back full 128-bit blocks, the same variant as the CFB128
        // vector above.
        int m = std::string(mode) == "ecb" ? AES::ECB : std::string(mode) == "cbc" ? AES::CBC : AES::CFB;
        EXPECT_EQ(toHex(run(aes, true, plain, m)), toHex(theirs));
    }
    // The file goes first, because a directory can only be removed when it is empty.
    std::remove((dir + "/plain.bin").c_str());
    std::remove(dir.c_str());
}

}  // namespace
