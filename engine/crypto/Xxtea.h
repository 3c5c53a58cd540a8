#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// XXTEA over bytes, in the widespread form that appends the plain length as a last 32-bit word
// (little-endian words). The key is the first 16 bytes of the key text, zero-padded when shorter.
// The same key text and data always give the same bytes, so files written elsewhere in this form read here.
std::vector<uint8_t> xxteaEncrypt(const uint8_t* data, size_t size, std::string_view key);
// Empty when the bytes cannot be a ciphertext of this form (size not a multiple of 4, fewer than two words,
// or a length word that does not fit), or when the key is wrong enough to scramble the length word.
std::vector<uint8_t> xxteaDecrypt(const uint8_t* data, size_t size, std::string_view key);

inline std::vector<uint8_t> xxteaEncrypt(const std::vector<uint8_t>& data, std::string_view key) {
    return xxteaEncrypt(data.data(), data.size(), key);
}
inline std::vector<uint8_t> xxteaDecrypt(const std::vector<uint8_t>& data, std::string_view key) {
    return xxteaDecrypt(data.data(), data.size(), key);
}

// The raw block transform on whole words; exposed for the known-answer check of the cipher itself.
void xxteaEncryptWords(uint32_t* words, size_t count, const uint32_t key[4]);
void xxteaDecryptWords(uint32_t* words, size_t count, const uint32_t key[4]);

}  // namespace eng
