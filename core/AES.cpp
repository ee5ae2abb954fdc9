/*
 * Turns a key into two sets of round keys and runs blocks through them with lookup tables. MakeKey
 * has to succeed first: until it does, the block calls do nothing and Encrypt and Decrypt answer
 * false. Encrypt and Decrypt split the data into blocks, handle the mode's chaining and pass each
 * block to EncryptBlock or DecryptBlock, which pick the template for the block size. The chain
 * value lives in the object and moves on with every CBC or CFB block, so the calls of one message
 * must come in order.
 */
#include "core/AES.h"

#include <cstring>

namespace {

// Tables derived from the field arithmetic at first use rather than typed in:
// the S-box is the multiplicative inverse in GF(2^8) followed by the affine map.
struct Tables {
    // The substitution and its inverse: inv[sbox[x]] == x for every byte x.
    uint8_t sbox[256];
    uint8_t inv[256];
    uint32_t te[4][256];  // SubBytes + MixColumns, one table per byte position
    uint32_t td[4][256];  // InvSubBytes + InvMixColumns
    // The longest schedule, a 16-byte key with 32-byte blocks, has 120 words. Its last index is
    // 119 / 4 - 1 = 28, so 30 entries are enough.
    uint32_t rcon[30];

    // Doubling in the field: a bit shifted out at the top is folded back with 0x1b. For example
    // 0x80 becomes 0x1b, while 0x40 simply becomes 0x80.
    static uint8_t xtime(uint8_t a) { return static_cast<uint8_t>((a << 1) ^ ((a & 0x80) ? 0x1b : 0)); }
    // Shift-and-add multiplication with XOR as the addition: each set bit of b adds the matching
    // doubling of a. mul(7, 3) is 7 ^ 14 = 9.
    static uint8_t mul(uint8_t a, uint8_t b) {
        uint8_t r = 0;
        while (b) {
            if (b & 1) r ^= a;
            a = xtime(a);
            b >>= 1;
        }
        return r;
    }
    static uint32_t word(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        return (uint32_t(a) << 24) | (uint32_t(b) << 16) | (uint32_t(c) << 8) | d;
    }
    static uint32_t ror8(uint32_t w) { return (w >> 8) | (w << 24); }

    Tables() {
        for (int x = 0; x < 256; ++x) {
            uint8_t invx = 0;
            // Zero has no inverse; the test on x skips the search and leaves invx at 0, which
            // gives sbox[0] = 0x63.
            for (int y = 1; y < 256 && x; ++y) {
                if (mul(uint8_t(x), uint8_t(y)) == 1) {
                    invx = uint8_t(y);
                    break;
                }
            }
            uint8_t s = invx;
            // XORs in the inverse rotated left by 1 to 4 bits. For x = 1 the inverse is 1, the sum
            // is 0x1f, and with 0x63 the entry becomes 0x7c.
            for (int i = 1; i <= 4; ++i) s ^= uint8_t((invx << i) | (invx >> (8 - i)));
            s ^= 0x63;
            sbox[x] = s;
            inv[s] = uint8_t(x);
        }
        for (int x = 0; x < 256; ++x) {
            uint8_t s = sbox[x];
            // One column of the MixColumns product, row 0 in the top byte. For x = 0, s is 0x63
            // and the word is 0xc66363a5.
            te[0][x] = word(mul(s, 2), s, s, mul(s, 3));
            uint8_t v = inv[x];
            td[0][x] = word(mul(v, 14), mul(v, 9), mul(v, 13), mul(v, 11));
            // The tables for rows 1 to 3 are the first one turned right by a byte each time, so
            // te[1][0] is 0xa5c66363.
            for (int k = 1; k < 4; ++k) {
                te[k][x] = ror8(te[k - 1][x]);
                td[k][x] = ror8(td[k - 1][x]);
            }
        }
        uint8_t r = 1;
        // Successive doublings of 1 in the top byte: 1, 2, 4 up to 0x80, then 0x1b, 0x36 and on.
        for (auto& c : rcon) {
            c = uint32_t(r) << 24;
            r = xtime(r);
        }
    }
    uint32_t subWord(uint32_t w) const {
        return word(sbox[w >> 24], sbox[(w >> 16) & 0xff], sbox[(w >> 8) & 0xff], sbox[w & 0xff]);
    }
    // InvMixColumns of one round-key word, for the equivalent inverse cipher.
    uint32_t invMix(uint32_t w) const {
        // The td tables undo the S-box before they mix. Passing each byte through sbox first
        // cancels that, so just the mixing remains.
        return td[0][sbox[w >> 24]] ^ td[1][sbox[(w >> 16) & 0xff]] ^ td[2][sbox[(w >> 8) & 0xff]] ^
               td[3][sbox[w & 0xff]];
    }
};

// Built on the first call and shared by all AES objects; C++ guarantees that concurrent first
// calls build it once.
const Tables& tables() {
    static const Tables t;
    return t;
}

// ShiftRows offsets of rows 1 to 3 for a block of NB columns.
template <int NB>
struct Shift {
    static constexpr int s1 = 1;
    static constexpr int s2 = NB == 8 ? 3 : 2;
    static constexpr int s3 = NB == 8 ? 4 : 3;
};

// Big-endian whatever the host's byte order: p[0] is row 0 and lands in the top byte, where the
// tables expect it. store is the exact reverse.
uint32_t load(const uint8_t* p) {
    return Tables::word(p[0], p[1], p[2], p[3]);
}
void store(uint32_t w, uint8_t* p) {
    p[0] = uint8_t(w >> 24);
    p[1] = uint8_t(w >> 16);
    p[2] = uint8_t(w >> 8);
    p[3] = uint8_t(w);
}

bool validSize(int n) {
    return n == 16 || n == 24 || n == 32;
}

}  // namespace

AES::~AES() {
    // Round keys are secrets; do not leave them in freed memory.
    std::memset(encKeys_, 0, sizeof encKeys_);
    std::memset(decKeys_, 0, sizeof decKeys_);
}

void AES::MakeKey(const uint8_t* key, const uint8_t* chain, int keyLength, int blockSize) {
    // Cleared first and set again on the last line, so a rejected key also disables an object that
    // was keyed before.
    keyed_ = false;
    if (!key || !validSize(keyLength) || !validSize(blockSize)) return;
    const Tables& t = tables();
    keyLength_ = keyLength;
    blockSize_ = blockSize;
    const int nk = keyLength / 4;
    const int nb = blockSize / 4;
    // The longer of key and block decides: 10 rounds for 16-byte key and block, 14 as soon as
    // either has 32 bytes, which is what kMaxRounds allows.
    rounds_ = (nk > nb ? nk : nb) + 6;

    const int total = nb * (rounds_ + 1);
    uint32_t w[(kMaxRounds + 1) * kMaxWords];
    for (int i = 0; i < nk; ++i) w[i] = load(key + 4 * i);
    // Each word is the one nk places back XOR the previous word. That previous word is rotated,
    // substituted and given a round constant at every multiple of nk; a 32-byte key also has it
    // substituted halfway between.
    for (int i = nk; i < total; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0)
            temp = t.subWord((temp << 8) | (temp >> 24)) ^ t.rcon[i / nk - 1];
        else if (nk > 6 && i % nk == 4)
            temp = t.subWord(temp);
        w[i] = w[i - nk] ^ temp;
    }
    for (int r = 0; r <= rounds_; ++r)
        for (int j = 0; j < nb; ++j) encKeys_[r][j] = w[r * nb + j];
    // Equivalent inverse cipher: keys in reverse order, inner ones through InvMixColumns.
    for (int r = 0; r <= rounds_; ++r)
        for (int j = 0; j < nb; ++j) {
            // Round r of decryption uses the key of round rounds_ - r. The inner keys are mixed
            // because the td rounds apply InvMixColumns before the key is added; the first and
            // last keys meet no mixing.
            uint32_t k = encKeys_[rounds_ - r][j];
            decKeys_[r][j] = (r == 0 || r == rounds_) ? k : t.invMix(k);
        }
    std::memset(w, 0, sizeof w);

    // Without a chain the initial value is all zeros. With one, blockSize bytes are read from it
    // and the rest stays zero.
    std::memset(initChain_, 0, sizeof initChain_);
    if (chain) std::memcpy(initChain_, chain, size_t(blockSize));
    std::memcpy(chain_, initChain_, sizeof chain_);
    keyed_ = true;
}

// Needed before the same object decrypts what it has just encrypted in CBC or CFB, since
// encryption has moved chain_ on.
void AES::ResetChain() {
    std::memcpy(chain_, initChain_, sizeof chain_);
}

template <int NB>
void AES::encryptWords(const uint8_t* in, uint8_t* out) const {
    const Tables& t = tables();
    using S = Shift<NB>;
    constexpr size_t kWords = NB;
    uint32_t s[kWords], a[kWords];
    // The whole input is loaded before anything is stored, so in and out may be the same block.
    for (int j = 0; j < NB; ++j) s[j] = load(in + 4 * j) ^ encKeys_[0][j];
    // Each new column draws on four old ones, hence the second array a. With NB = 4, column 3
    // takes its rows 1, 2 and 3 from columns 0, 1 and 2.
    for (int r = 1; r < rounds_; ++r) {
        for (int j = 0; j < NB; ++j)
            a[j] = t.te[0][s[j] >> 24] ^ t.te[1][(s[(j + S::s1) % NB] >> 16) & 0xff] ^
                   t.te[2][(s[(j + S::s2) % NB] >> 8) & 0xff] ^ t.te[3][s[(j + S::s3) % NB] & 0xff] ^
                   encKeys_[r][j];
        std::memcpy(s, a, sizeof s);
    }
    // The last round has no MixColumns, so it reads the plain S-box instead of the te tables.
    for (int j = 0; j < NB; ++j) {
        uint32_t v =
            Tables::word(t.sbox[s[j] >> 24], t.sbox[(s[(j + S::s1) % NB] >> 16) & 0xff],
                         t.sbox[(s[(j + S::s2) % NB] >> 8) & 0xff], t.sbox[s[(j + S::s3) % NB] & 0xff]);
        store(v ^ encKeys_[rounds_][j], out + 4 * j);
    }
}

template <int NB>
void AES::decryptWords(const uint8_t* in, uint8_t* out) const {
    const Tables& t = tables();
    using S = Shift<NB>;
    constexpr size_t kWords = NB;
    uint32_t s[kWords], a[kWords];
    // Same course as encryptWords, but rows move the other way. NB is added before the shift is
    // subtracted to keep the index from going negative: for j = 0 and a shift of 1, NB = 4 gives
    // column 3.
    for (int j = 0; j < NB; ++j) s[j] = load(in + 4 * j) ^ decKeys_[0][j];
    for (int r = 1; r < rounds_; ++r) {
        for (int j = 0; j < NB; ++j)
            a[j] = t.td[0][s[j] >> 24] ^ t.td[1][(s[(j + NB - S::s1) % NB] >> 16) & 0xff] ^
                   t.td[2][(s[(j + NB - S::s2) % NB] >> 8) & 0xff] ^
                   t.td[3][s[(j + NB - S::s3) % NB] & 0xff] ^ decKeys_[r][j];
        std::memcpy(s, a, sizeof s);
    }
    for (int j = 0; j < NB; ++j) {
        uint32_t v = Tables::word(t.inv[s[j] >> 24], t.inv[(s[(j + NB - S::s1) % NB] >> 16) & 0xff],
                                  t.inv[(s[(j + NB - S::s2) % NB] >> 8) & 0xff],
                                  t.inv[s[(j + NB - S::s3) % NB] & 0xff]);
        store(v ^ decKeys_[rounds_][j], out + 4 * j);
    }
}

void AES::DefEncryptBlock(const uint8_t* in, uint8_t* out) const {
    encryptWords<4>(in, out);
}
void AES::DefDecryptBlock(const uint8_t* in, uint8_t* out) const {
    decryptWords<4>(in, out);
}

void AES::EncryptBlock(const uint8_t* in, uint8_t* out) {
    if (!keyed_) return;
    switch (blockSize_) {
        case 16:
            DefEncryptBlock(in, out);
            break;
        case 24:
            encryptWords<6>(in, out);
            break;
        // MakeKey admits no sizes but 16, 24 and 32, so this is the 32-byte block.
        default:
            encryptWords<8>(in, out);
            break;
    }
}

void AES::DecryptBlock(const uint8_t* in, uint8_t* out) {
    if (!keyed_) return;
    switch (blockSize_) {
        case 16:
            DefDecryptBlock(in, out);
            break;
        case 24:
            decryptWords<6>(in, out);
            break;
        default:
            decryptWords<8>(in, out);
            break;
    }
}

void AES::Xor(uint8_t* buf, const uint8_t* data) const {
    if (!keyed_) return;
    for (int i = 0; i < blockSize_; ++i) buf[i] ^= data[i];
}

bool AES::Encrypt(const uint8_t* in, uint8_t* out, size_t n, int mode) {
    const size_t bs = size_t(blockSize_);
    // keyed_ is tested first: before any key the block size is 0 and n % bs would divide by zero.
    // With 16-byte blocks n = 32 passes and n = 20 is refused before any output is written.
    if (!keyed_ || n == 0 || n % bs != 0 || mode < ECB || mode > CFB) return false;
    uint8_t block[kMaxBlock];
    for (size_t off = 0; off < n; off += bs) {
        const uint8_t* src = in + off;
        uint8_t* dst = out + off;
        if (mode == ECB) {
            EncryptBlock(src, dst);
        } else if (mode == CBC) {
            // Each plain block is XORed with the previous cipher block before encryption, and the
            // result becomes the next chain value.
            std::memcpy(block, src, bs);
            Xor(block, chain_);
            EncryptBlock(block, dst);
            std::memcpy(chain_, dst, bs);
        } else {
            // CFB encrypts the chain value and XORs the data onto it, so the data itself never
            // goes through the cipher.
            EncryptBlock(chain_, block);
            Xor(block, src);
            std::memcpy(dst, block, bs);
            std::memcpy(chain_, block, bs);
        }
    }
    return true;
}

bool AES::Decrypt(const uint8_t* in, uint8_t* out, size_t n, int mode) {
    const size_t bs = size_t(blockSize_);
    if (!keyed_ || n == 0 || n % bs != 0 || mode < ECB || mode > CFB) return false;
    uint8_t block[kMaxBlock];
    uint8_t saved[kMaxBlock];
    for (size_t off = 0; off < n; off += bs) {
        const uint8_t* src = in + off;
        uint8_t* dst = out + off;
        // The cipher block may be overwritten when in == out.
        std::memcpy(saved, src, bs);
        if (mode == ECB) {
            DecryptBlock(saved, dst);
        } else if (mode == CBC) {
            // The chain is XORed in after the block cipher, and the saved cipher block, not the
            // plain text, becomes the next chain value.
            DecryptBlock(saved, block);
            Xor(block, chain_);
            std::memcpy(dst, block, bs);
            std::memcpy(chain_, saved, bs);
        } else {
            // CFB runs the cipher forwards here too: decryption must produce the same key stream
            // that Encrypt XORed in.
            EncryptBlock(chain_, block);
            Xor(block, saved);
            std::memcpy(dst, block, bs);
            std::memcpy(chain_, saved, bs);
        }
    }
    return true;
}
