/*
 * Checks the XXTEA cipher at two levels: the transform of 32-bit words in place, and the byte
 * functions that take a key string and return a new vector. Known answers pin the exact output,
 * while the other tests cover key length, padding to whole words and damaged input. Decryption
 * reports a failure as an empty vector.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <string>
#include <vector>

#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"

namespace {

// Reads two digits per byte. A lone last digit is dropped, so "abc" gives the single byte 0xab.
std::vector<uint8_t> fromHex(const std::string& hex) {
    std::vector<uint8_t> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(uint8_t(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

std::vector<uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(XxteaTest, BlockTransformKnownAnswer) {
    const uint32_t key[4] = {};
    uint32_t words[2] = {0, 0};
    eng::xxteaEncryptWords(words, 2, key);
    EXPECT_EQ(words[0], 0x053704abu);
    EXPECT_EQ(words[1], 0x575d8c80u);
    eng::xxteaDecryptWords(words, 2, key);
    EXPECT_EQ(words[0], 0u);
    EXPECT_EQ(words[1], 0u);
}

TEST(XxteaTest, KnownAnswersEncryptAndDecrypt) {
    std::string text = eng::FileUtils::getInstance().getStringFromFile(SKYJOUST_FIXTURES "/files/xxtea.json");
    rapidjson::Document doc;
    doc.Parse(text.c_str());
    ASSERT_TRUE(doc.IsObject());
    const auto& vectors = doc["vectors"].GetArray();
    // Keeps the loop below from passing on a fixture with too few entries.
    ASSERT_GE(vectors.Size(), 5u);
    for (const auto& v : vectors) {
        std::string key = v["key"].GetString();
        auto plain = fromHex(v["plain_hex"].GetString());
        auto cipher = fromHex(v["cipher_hex"].GetString());
        EXPECT_EQ(eng::xxteaEncrypt(plain, key), cipher) << "key '" << key << "'";
        EXPECT_EQ(eng::xxteaDecrypt(cipher, key), plain) << "key '" << key << "'";
    }
}

TEST(XxteaTest, OnlyTheFirstSixteenKeyBytesCount) {
    auto plain = bytes("[[\"id\"],[101]]");
    // The first two keys share their first sixteen characters; the third differs in the sixteenth.
    auto a = eng::xxteaEncrypt(plain, "0123456789abcdefqel.vind");
    EXPECT_EQ(a, eng::xxteaEncrypt(plain, "0123456789abcdefsomething else"));
    EXPECT_NE(a, eng::xxteaEncrypt(plain, "0123456789abcdeX"));
    // A short key is padded with zero bytes.
    EXPECT_EQ(eng::xxteaEncrypt(plain, "k"), eng::xxteaEncrypt(plain, std::string("k\0\0", 3)));
}

TEST(XxteaTest, RoundTripsEveryLengthAcrossWordBoundaries) {
    std::vector<uint8_t> plain;
    for (int n = 1; n <= 41; ++n) {
        plain.push_back(uint8_t(n * 37));
        auto cipher = eng::xxteaEncrypt(plain, "qel.vind");
        // The data is rounded up to whole words and one length word is added: 5 bytes take 2 + 1
        // words, so 12 bytes.
        EXPECT_EQ(cipher.size(), ((plain.size() + 3) / 4 + 1) * 4);
        EXPECT_EQ(eng::xxteaDecrypt(cipher, "qel.vind"), plain) << "length " << n;
    }
}

TEST(XxteaTest, InvalidCiphertextGivesEmpty) {
    auto cipher = eng::xxteaEncrypt(bytes("hello world, a save file"), "device-key");
    struct Case {
        const char* what;
        std::vector<uint8_t> data;
        std::string key;
    };
    // Drops a whole word, so the size is still a multiple of four, unlike the ragged copy below.
    std::vector<uint8_t> truncated(cipher.begin(), cipher.end() - 4);
    std::vector<uint8_t> ragged(cipher.begin(), cipher.end() - 1);
    std::vector<uint8_t> flipped = cipher;
    flipped.back() ^= 0x80;
    // The closing exclamation mark brings the plain text to 24 bytes, so its size alone does not
    // rule it out.
    const Case cases[] = {
        {"empty", {}, "device-key"},
        {"one word", {1, 2, 3, 4}, "device-key"},
        {"size not a multiple of four", ragged, "device-key"},
        {"truncated", truncated, "device-key"},
        {"wrong key", cipher, "another-device"},
        {"damaged length word", flipped, "device-key"},
        {"plain text", bytes("[[\"id\",\"flag\"],[101,1]]!"), "device-key"},
    };
    for (const auto& c : cases) EXPECT_TRUE(eng::xxteaDecrypt(c.data, c.key).empty()) << c.what;
    // Empty input gives no output at all, not a lone length word.
    EXPECT_TRUE(eng::xxteaEncrypt(nullptr, 0, "k").empty());
}

}  // namespace
