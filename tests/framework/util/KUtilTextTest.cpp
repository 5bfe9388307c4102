/*
 * Checks KUtil's hashing, text parsing, array filling and identity numbers without a scene. The
 * hash is compared with a second implementation kept in the test, while parsing and filling are
 * held to fixed expected values. Outputs start at a marker such as -7 or (9, 9, 9), which tells an
 * output left alone from one written as zero. The last test calls one function from eight threads
 * at once and looks for repeats after they have all ended.
 */
#include <algorithm>
#include <array>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "framework/util/KUtil.h"

#include <gtest/gtest.h>

namespace {

using Oskel::KUtil;

// The hash as the loop is written, with the wrap of 32-bit arithmetic done on 64-bit values (so
// the reference itself has no undefined overflow) over the text's UTF-16 units.
std::int32_t ReferenceHash(const std::u16string& text) {
    // Passing through the unsigned type keeps the low 32 bits, so 2147483648 becomes -2147483648,
    // as wrapping int arithmetic would have it.
    const auto wrap = [](std::int64_t v) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(v)); };
    std::int32_t hash = 0;
    std::int32_t power = 1;
    for (const char16_t c : text) {
        // The order counts: the product wraps, then the sum, and only then is the remainder taken.
        // The remainder keeps the sign of its left side, so a hash can be negative. For "ab" the
        // first turn gives 1 and a power of 31, the second 1 + 2 * 31 = 63.
        hash = wrap(std::int64_t{hash} + std::int64_t{wrap(std::int64_t{c - 96} * power)}) % 1000000009;
        power = wrap(std::int64_t{power} * 31) % 1000000009;
    }
    return hash;
}

TEST(KUtilText, StringHash) {
    struct Case {
        std::string utf8;
        std::u16string utf16;
    };
    std::string longText;
    std::u16string longText16;
    for (int i = 0; i < 5000; ++i) {
        longText += "가z";
        longText16 += u"가z";
    }
    const std::vector<Case> cases = {{"", u""},
                                     {"a", u"a"},
                                     {"ab", u"ab"},
                                     {"페니로드 부동산", u"페니로드 부동산"},
                                     {"\xF0\x9F\x8E\xB2 dice", u"\U0001F3B2 dice"},  // a surrogate pair
                                     {longText, longText16}};
    EXPECT_EQ(KUtil::StringHash("a"), 1);
    EXPECT_EQ(KUtil::StringHash("ab"), 63);
    EXPECT_EQ(KUtil::StringHash(""), 0);
    bool negativeSeen = false;
    for (const Case& c : cases) {
        const std::int32_t hash = KUtil::StringHash(c.utf8);
        EXPECT_EQ(hash, ReferenceHash(c.utf16)) << c.utf8.substr(0, 20);
        negativeSeen = negativeSeen || hash < 0;
    }
    EXPECT_TRUE(negativeSeen);  // the long text wraps into negative values
    EXPECT_EQ(KUtil::StringHash("\xFF"), ReferenceHash(u"\uFFFD"));  // malformed UTF-8
}

TEST(KUtilText, Sscanf) {
    struct Case {
        const char* text;
        int count;
        std::int32_t expected;
        bool result;
    };
    // The count is the one-based position of the word to read. A position of 0 or past the last
    // word returns true and leaves the value alone; two spaces in a row enclose an empty word,
    // which reads as 0.
    for (const Case& c :
         {Case{"10 20 30", 2, 20, true}, Case{"10 20 30", 4, -7, true}, Case{"10 20 30", 0, -7, true},
          Case{"10  30", 2, 0, true}, Case{"10 x", 2, 0, true}, Case{"", 1, -7, false}}) {
        std::int32_t value = -7;
        EXPECT_EQ(KUtil::Sscanf(c.text, c.count, value), c.result) << c.text;
        EXPECT_EQ(value, c.expected) << c.text << " / " << c.count;
    }
    float f = 0;
    EXPECT_TRUE(KUtil::Sscanf("1 2.5", 2, f));
    EXPECT_FLOAT_EQ(f, 2.5f);
    std::int64_t l = 0;
    KUtil::Sscanf("1 9000000000", 2, l);
    EXPECT_EQ(l, 9000000000);
}

TEST(KUtilText, TryParse) {
    Engine::Vector3 v(9, 9, 9);
    EXPECT_FALSE(KUtil::TryParse("1;2", v, ';'));
    EXPECT_EQ(v, Engine::Vector3(9, 9, 9));
    // Three parts are enough for success even when one is no number: that part becomes 0. Too few
    // parts fail and leave the vector as it was, and a fourth is ignored.
    EXPECT_TRUE(KUtil::TryParse("1;x;3", v, ';'));
    EXPECT_EQ(v, Engine::Vector3(1, 0, 3));
    EXPECT_TRUE(KUtil::TryParse("1.5 2 3 4", v, ' '));
    EXPECT_EQ(v, Engine::Vector3(1.5f, 2, 3));
}

TEST(KUtilText, MemsetRefusesACountPastTheArray) {
    std::array<std::int32_t, 4> a{1, 2, 3, 4};
    KUtil::Memset(a, 7, 2);
    EXPECT_EQ(a, (std::array<std::int32_t, 4>{7, 7, 3, 4}));
    EXPECT_THROW(KUtil::Memset(a, 0, 5), std::out_of_range);
    EXPECT_EQ(a, (std::array<std::int32_t, 4>{7, 7, 3, 4}));  // nothing changed
    KUtil::Memset(a, 5);
    EXPECT_EQ(a, (std::array<std::int32_t, 4>{5, 5, 5, 5}));
    std::vector<std::int32_t> big(5000, 1);
    KUtil::Memset(big, 2, 4000);
    EXPECT_EQ(std::count(big.begin(), big.end(), 2), 4000);
    EXPECT_EQ(big[4000], 1);
}

TEST(KUtilText, IdentitiesFromEightThreadsAreDistinct) {
    constexpr int kPerThread = 10000;
    // Sized before any thread starts, so the references the threads hold stay valid. Each thread
    // fills its own vector and needs no lock.
    std::vector<std::vector<std::int64_t>> ids(8);
    std::vector<std::thread> threads;
    for (auto& mine : ids) {
        threads.emplace_back([&mine] {
            for (int i = 0; i < kPerThread; ++i) {
                mine.push_back(KUtil::CreateUniqueId());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::set<std::int64_t> all;
    for (const auto& mine : ids) {
        all.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(all.size(), 8u * kPerThread);
}

}  // namespace
