/*
 * Encrypts and decrypts byte buffers with XXTEA by packing them into 32-bit words, transforming
 * those in place and unpacking them again. Encryption adds the plain length as a last word before
 * the transform; decryption reads it back to cut the padding and reject impossible results. Both
 * directions share the key setup and the mixing function, so they must stay in step.
 */
#include "engine/crypto/Xxtea.h"

#include <algorithm>

namespace eng {

namespace {

constexpr uint32_t kDelta = 0x9e3779b9;

// Relies on unsigned wrap-around. Both p & 3 and e lie in 0..3, so the key index does too.
uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, size_t p, uint32_t e, const uint32_t key[4]) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (key[(p & 3) ^ e] ^ z));
}

void makeKey(std::string_view text, uint32_t key[4]) {
    uint8_t bytes[16] = {};
    std::copy_n(text.begin(), std::min<size_t>(text.size(), 16), bytes);
    for (int i = 0; i < 4; ++i) {
        key[i] = uint32_t(bytes[4 * i]) | uint32_t(bytes[4 * i + 1]) << 8 | uint32_t(bytes[4 * i + 2]) << 16 |
                 uint32_t(bytes[4 * i + 3]) << 24;
    }
}

// Little-endian words; a short tail is zero-padded.
std::vector<uint32_t> toWords(const uint8_t* data, size_t size, size_t extra) {
    // Rounds up to whole words, then adds the extra zero words: 5 bytes with extra 1 make 3 words.
    std::vector<uint32_t> words((size + 3) / 4 + extra, 0);
    for (size_t i = 0; i < size; ++i) words[i / 4] |= uint32_t(data[i]) << (8 * (i % 4));
    return words;
}

std::vector<uint8_t> toBytes(const std::vector<uint32_t>& words, size_t size) {
    std::vector<uint8_t> out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t(words[i / 4] >> (8 * (i % 4)));
    return out;
}

}  // namespace

void xxteaEncryptWords(uint32_t* v, size_t count, const uint32_t key[4]) {
    if (count < 2) return;
    const size_t n = count - 1;
    uint32_t z = v[n], y, sum = 0;
    // Short blocks get more rounds: 2 words give 32, 10 words give 11, and 53 or more give 6.
    for (size_t q = 6 + 52 / count; q > 0; --q) {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        size_t p = 0;
        for (; p < n; ++p) {
            y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, key);
        }
        // The last word's right neighbour is the first word, already changed in this round.
        y = v[0];
        z = v[n] += mx(sum, y, z, p, e, key);
    }
}

void xxteaDecryptWords(uint32_t* v, size_t count, const uint32_t key[4]) {
    if (count < 2) return;
    const size_t n = count - 1;
    const size_t rounds = 6 + 52 / count;
    // Starts from the sum that encryption ended with and runs every step backwards, last word
    // first, so each step sees the same neighbours as its counterpart.
    uint32_t z, y = v[0], sum = uint32_t(rounds * kDelta);
    for (size_t q = rounds; q > 0; --q) {
        const uint32_t e = (sum >> 2) & 3;
        size_t p = n;
        for (; p > 0; --p) {
            z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, key);
        }
        z = v[n];
        y = v[0] -= mx(sum, y, z, p, e, key);
        sum -= kDelta;
    }
}

std::vector<uint8_t> xxteaEncrypt(const uint8_t* data, size_t size, std::string_view keyText) {
    // The length word holds 32 bits; nothing this engine writes comes near that.
    if (size == 0 || size > UINT32_MAX) return {};
    uint32_t key[4];
    makeKey(keyText, key);
    std::vector<uint32_t> words = toWords(data, size, 1);
    words.back() = uint32_t(size);
    xxteaEncryptWords(words.data(), words.size(), key);
    return toBytes(words, words.size() * 4);
}

std::vector<uint8_t> xxteaDecrypt(const uint8_t* data, size_t size, std::string_view keyText) {
    if (size < 8 || size % 4 != 0) return {};
    uint32_t key[4];
    makeKey(keyText, key);
    std::vector<uint32_t> words = toWords(data, size, 0);
    xxteaDecryptWords(words.data(), words.size(), key);
    // The plain text fills all but the length word, less at most three bytes of padding.
    const size_t room = (words.size() - 1) * 4;
    const size_t length = words.back();
    // With 3 words room is 8, so only lengths 5 to 8 pass.
    if (length > room || length + 3 < room) return {};
    return toBytes(words, length);
}

}  // namespace eng
