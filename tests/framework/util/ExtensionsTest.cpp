/*
 * Fixes the edge-case behaviour of small helpers: splitting and parsing text, searching and
 * comparing sequences, editing lists, maps and bit masks, shuffling, and logging. Each test builds
 * its own data and needs no fixture or order among tests. The shuffle test seeds the engine's
 * random generator first so that its outcome repeats, and the log test captures standard output
 * around a single call.
 */
#include <array>
#include <functional>
#include <map>
#include <numeric>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "framework/util/DictionaryExtensions.h"
#include "framework/util/KBitMask.h"
#include "framework/util/KUtil.h"
#include "framework/util/LinqExtensions.h"
#include "framework/util/ListExtensions.h"
#include "framework/util/StringExtensions.h"
#include "platform/math/Random.h"

#include <gtest/gtest.h>

namespace {

using namespace Oskel;

TEST(StringExtensions, GetTokenAndNumbers) {
    struct Case {
        const char* text;
        int token;
        const char* expected;
    };
    // Comma, slash, space, tab and newline each separate tokens, and the index counts from 0:
    // "a,b/c d" splits into a, b, c, d. Two separators in a row keep an empty token between them,
    // so index 1 of "a,,b" is "". An index past the end or below 0 also gives "".
    for (const Case& c : {Case{"a,b/c d", 2, "c"}, Case{"a,b/c d", 3, "d"}, Case{"a,b/c d", 5, ""},
                          Case{"a,,b", 1, ""}, Case{"a\tb\nc", 2, "c"}, Case{"", 0, ""}, Case{"x", -1, ""}}) {
        EXPECT_EQ(StringExtensions::GetToken(c.text, c.token), c.expected) << c.text << " / " << c.token;
    }
    // The largest 16-bit value is 32767. A value out of range gives 0; it is neither clamped nor
    // wrapped.
    EXPECT_EQ(StringExtensions::ToShort("40000"), 0);  // does not fit
    EXPECT_EQ(StringExtensions::ToShort("-12"), -12);
    // Trailing text spoils the whole number: the result is 0, not the leading 12.
    EXPECT_EQ(StringExtensions::ToInt("12x"), 0);
    // Larger than a 32-bit integer can hold (2147483647), so this fails if the value passes
    // through one.
    EXPECT_EQ(StringExtensions::ToLong("9000000000"), 9000000000);
    EXPECT_TRUE(StringExtensions::IsEmpty(""));
}

// The name tells apart items whose keys are equal, so a test can see which of them was picked.
struct Keyed {
    int key;
    char name;
    bool operator==(const Keyed&) const = default;
};

TEST(LinqExtensions, MinByFirstMaxByLastAmongEqualKeys) {
    const std::vector<Keyed> items = {{2, 'a'}, {1, 'b'}, {3, 'c'}, {1, 'd'}, {3, 'e'}};
    const auto key = [](const Keyed& k) { return k.key; };
    // Key 1 belongs to b and d, and the first wins. Key 3 belongs to c and e, and the last wins.
    // Changing a comparison from strict to non-strict would flip these answers.
    EXPECT_EQ(LinqExtensions::MinBy(items, key).name, 'b');
    EXPECT_EQ(LinqExtensions::MaxBy(items, key).name, 'e');
    // An empty input gives a value-initialised element instead of throwing.
    EXPECT_EQ(LinqExtensions::MinBy(std::vector<Keyed>{}, key), Keyed{});
}

TEST(LinqExtensions, ExceptIntersectAndFindIndex) {
    // Under this equality there are just two distinct values, odd and even.
    const auto sameParity = [](int a, int b) { return a % 2 == b % 2; };
    // 2 is dropped because it equals 4 here; 1 stays as the first odd number.
    EXPECT_EQ(LinqExtensions::Except(std::vector<int>{1, 2, 3, 5}, std::vector<int>{4}, sameParity),
              (std::vector<int>{1}));  // 3 and 5 equal 1 under the test: once
    // 2 and 4 both match 6, but the result is a set, so only the first is kept.
    EXPECT_EQ(LinqExtensions::Intersect(std::vector<int>{1, 2, 4, 3}, std::vector<int>{6}, sameParity),
              (std::vector<int>{2}));
    const std::vector<int> items = {5, 6, 7};
    EXPECT_EQ(LinqExtensions::FindIndex(&items, [](int v) { return v > 5; }), 1);
    EXPECT_EQ(LinqExtensions::FindIndex(&items, [](int v) { return v > 9; }), -1);
    try {
        // The cast gives the template an element type to deduce, which a bare nullptr lacks. The
        // message is compared as well, so the two bad arguments can be told apart.
        LinqExtensions::FindIndex(static_cast<const std::vector<int>*>(nullptr), [](int) { return true; });
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "items");
    }
    try {
        // Calling an empty std::function would throw std::bad_function_call, so this passes only
        // if the predicate is checked before use.
        LinqExtensions::FindIndex(&items, std::function<bool(int)>());
        FAIL();
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "predicate");
    }
}

TEST(ListAndDictionaryExtensions, EdgeCases) {
    std::vector<char> list = {'a', 'b', 'c'};
    // Growing fills the new places with the given value; shrinking cuts from the end and has no
    // use for it.
    ListExtensions::Resize(list, 5, 'e');
    EXPECT_EQ(list, (std::vector<char>{'a', 'b', 'c', 'e', 'e'}));
    ListExtensions::Resize(list, 1, 'e');
    EXPECT_EQ(list, (std::vector<char>{'a'}));
    EXPECT_FALSE(ListExtensions::AddUnique(list, 'a'));
    EXPECT_TRUE(ListExtensions::AddUnique(list, 'z'));

    std::map<std::string, int> dic = {{"a", 1}, {"b", 2}, {"c", 3}};
    EXPECT_EQ(DictionaryExtensions::GetValue(dic, "x", 9), 9);
    // Removing a missing key is no error and leaves the map as it was.
    DictionaryExtensions::TryRemove(dic, "x");
    EXPECT_EQ(dic.size(), 3u);
    DictionaryExtensions::TryRemove(dic, "a");
    EXPECT_FALSE(dic.contains("a"));
    // An existing key is refused here, while SetValue overwrites it: b goes from 2 to 7.
    EXPECT_FALSE(DictionaryExtensions::TryAdd(dic, "b", 7));
    DictionaryExtensions::SetValue(dic, "b", 7);
    EXPECT_EQ(dic["b"], 7);
    // The predicate sees values, not keys. b = 7 and c = 3 both exceed 2, so nothing is left.
    DictionaryExtensions::RemoveAll(dic, [](int v) { return v > 2; });
    EXPECT_EQ(dic, (std::map<std::string, int>{}));

    std::uint32_t flags = 0;
    // 5 is binary 101, so the test for 4 succeeds; clearing 4 leaves binary 001.
    KBitMask::SetMask(flags, 5u);
    EXPECT_TRUE(KBitMask::IsMaskSet(flags, 4u));
    EXPECT_FALSE(KBitMask::IsMaskSet(flags, 0u));  // flag 0 is never set
    KBitMask::UnsetMask(flags, 4u);
    EXPECT_EQ(flags, 1u);
}

TEST(KUtilShuffle, KeepsTheElementsAndRefusesALengthPastTheArray) {
    // A fixed seed makes the order repeat from run to run, which the inequality check below relies
    // on.
    Engine::Random::InitState(7);
    std::vector<int> one = {4};
    KUtil::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{4});
    std::vector<int> list(50);
    std::iota(list.begin(), list.end(), 0);
    KUtil::Shuffle(list);
    std::vector<int> sorted = list;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted[49], 49);
    EXPECT_NE(list, sorted);  // 50 elements in order after a seeded shuffle would be a fault

    std::array<int, 4> array = {1, 2, 3, 4};
    // The range doesn't fit four elements. The call must throw before it moves anything, as the
    // unchanged array shows.
    EXPECT_THROW(KUtil::Shuffle(std::span<int>(array), 5, 10), std::out_of_range);
    EXPECT_EQ(array, (std::array<int, 4>{1, 2, 3, 4}));
    KUtil::Shuffle(std::span<int>(array));
    std::sort(array.begin(), array.end());
    EXPECT_EQ(array, (std::array<int, 4>{1, 2, 3, 4}));
}

}  // namespace

#include "framework/util/ArrayExtensions.h"
#include "framework/util/MultiKeyDictionary.h"

namespace {

TEST(ArrayAndMultiKeyExtensions, EdgeCases) {
    EXPECT_TRUE(Oskel::ArrayExtensions::IsNullOrEmpty(static_cast<const std::vector<int>*>(nullptr)));
    const std::vector<int> empty;
    const std::vector<int> one = {1};
    EXPECT_TRUE(Oskel::ArrayExtensions::IsNullOrEmpty(&empty));
    EXPECT_FALSE(Oskel::ArrayExtensions::IsNullOrEmpty(&one));
    EXPECT_FALSE(Oskel::ArrayExtensions::IsNullOrEmpty(std::span<const int>(one)));

    Oskel::MultiKeyDictionary<std::string, int, char> dic;
    // The lookup must not insert, unlike operator[], which creates both levels when the entry is
    // written below.
    EXPECT_FALSE(dic.ContainsKey("a", 1));
    EXPECT_TRUE(dic.empty());  // asking made nothing
    dic["a"][1] = 'x';
    EXPECT_TRUE(dic.ContainsKey("a", 1));
    // The first key alone isn't enough: "a" exists by now, but holds no 2.
    EXPECT_FALSE(dic.ContainsKey("a", 2));
}

TEST(KUtilLog, TextIsAnArgumentNeverTheFormat) {
    testing::internal::CaptureStdout();
    // The braces must come out unchanged. Vector parts are printed with one decimal: 1.25 is exact
    // in binary and becomes 1.3, so the half is rounded up, not to the even digit.
    Oskel::KUtil::Log("{oops}", Engine::Vector3(1.25f, -2, 3.04f));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "{oops}(1.3, -2.0, 3.0)\n");
}

}  // namespace
