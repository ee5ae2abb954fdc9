// The Rijndael block cipher: 16, 24 or 32-byte keys and blocks, in ECB, CBC
// or CFB mode. With 16-byte blocks it is AES.
#pragma once

#include <cstddef>
#include <cstdint>

class AES {
public:
    enum Mode { ECB = 0, CBC = 1, CFB = 2 };
    static constexpr int kMaxBlock = 32;

    AES() = default;
    virtual ~AES();

    // keyLength and blockSize: 16, 24 or 32. chain is one block, the initial
    // chain value of CBC and CFB. A null key or another size leaves the
    // object unkeyed.
    void MakeKey(const uint8_t* key, const uint8_t* chain, int keyLength = 16, int blockSize = 16);

    // One block; nothing when unkeyed.
    void EncryptBlock(const uint8_t* in, uint8_t* out);
    void DecryptBlock(const uint8_t* in, uint8_t* out);

    // n bytes, a whole non-zero number of blocks; false (and nothing done)
    // otherwise or when unkeyed. The chain carries over between calls.
    bool Encrypt(const uint8_t* in, uint8_t* out, size_t n, int mode = ECB);
    bool Decrypt(const uint8_t* in, uint8_t* out, size_t n, int mode = ECB);

    // buf ^= data over one block.
    void Xor(uint8_t* buf, const uint8_t* data) const;

    bool isKeyed() const { return keyed_; }
    int getKeyLength() const { return keyLength_; }
    int getBlockSize() const { return blockSize_; }
    int getRounds() const { return rounds_; }
    // Back to the chain value given to MakeKey.
    void ResetChain();

private:
    static constexpr int kMaxRounds = 14;
    static constexpr int kMaxWords = kMaxBlock / 4;

    void DefEncryptBlock(const uint8_t* in, uint8_t* out) const;
    void DefDecryptBlock(const uint8_t* in, uint8_t* out) const;
    template <int NB>
    void encryptWords(const uint8_t* in, uint8_t* out) const;
    template <int NB>
    void decryptWords(const uint8_t* in, uint8_t* out) const;

    int keyLength_ = 0;
    int blockSize_ = 0;
    int rounds_ = 0;
    uint32_t encKeys_[kMaxRounds + 1][kMaxWords] = {};
    uint32_t decKeys_[kMaxRounds + 1][kMaxWords] = {};
    uint8_t initChain_[kMaxBlock] = {};
    uint8_t chain_[kMaxBlock] = {};
    bool keyed_ = false;
};
