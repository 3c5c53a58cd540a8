// Decrypts arbitrary bytes (never out of bounds, empty unless valid) and round-trips them as plain text.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "engine/crypto/Xxtea.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The first byte picks how much of the input is key text.
    size_t keySize = size ? data[0] % 24 : 0;
    if (size < 1 + keySize) return 0;
    std::string_view key(reinterpret_cast<const char*>(data + 1), keySize);
    const uint8_t* body = data + 1 + keySize;
    size_t bodySize = size - 1 - keySize;

    auto plain = eng::xxteaDecrypt(body, bodySize, key);
    if (!plain.empty() && (bodySize % 4 != 0 || plain.size() + 4 > bodySize)) std::abort();

    auto cipher = eng::xxteaEncrypt(body, bodySize, key);
    if (bodySize && eng::xxteaDecrypt(cipher, key) != std::vector<uint8_t>(body, body + bodySize)) std::abort();
    return 0;
}
