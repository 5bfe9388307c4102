/*
 * Exercises a text key=value store and a set of XML lookup helpers, with malformed input as well
 * as plain input. The store tests write real files and read them back through Load, so the written
 * and the accepted format are held against each other. Save is given a path relative to the
 * persistent data folder while Load is given the full path, which Saved() builds. The XML test
 * touches no disk: it parses one literal and queries its root element.
 */
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/data/KFile.h"
#include "framework/data/SimpleDictionary.h"
#include "framework/data/XMLExtensions.h"
#include "platform/host/Application.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

namespace {

using Oskel::KFile;
using Oskel::SimpleDictionary;
using Oskel::XMLExtensions;

class SimpleDictionaryTest : public ::testing::Test {
protected:
    void TearDown() override {
        std::filesystem::remove_all(Engine::Application::persistentDataPath() / Dir());
    }
    // Each test its own folder: the tests run as separate processes at once.
    static std::string Dir() {
        // Valid only while a test is running, since current_test_info() is null otherwise.
        return std::string("kv-") + ::testing::UnitTest::GetInstance()->current_test_info()->name() + "/";
    }
    static std::string Saved(const std::string& name) {
        return (Engine::Application::persistentDataPath() / name).string();
    }
    Engine::ScopedLogCapture log_;
};

TEST_F(SimpleDictionaryTest, SaveWritesPairsInInsertionOrderAndLoadReadsTheFirstEqualsSign) {
    SimpleDictionary store;
    store.Set("a", "1");
    store.Set("b", "2");
    store.Set("a", "3");
    ASSERT_TRUE(store.Save(Dir() + "pairs.txt"));
    EXPECT_EQ(KFile::ReadAllText(Saved(Dir() + "pairs.txt")), "a=3\nb=2\n");

    // Mixes line ends on purpose: CRLF after x, LF after "=5", a lone CR after y. "=5" has no key
    // and "y" no equals sign, so both are dropped and two pairs remain. The earlier a and b are
    // gone too, because Load replaces the contents.
    KFile::WriteAllText(Saved(Dir() + "odd.txt"), "x=1=2\r\n=5\ny\rz=\n");
    store.Load(Saved(Dir() + "odd.txt"));
    ASSERT_EQ(store.Count(), 2u);
    EXPECT_EQ(store.Get("x"), "1=2");
    EXPECT_EQ(store.Get("z"), "");
    EXPECT_EQ(store.GetInt("missing"), 0);
    EXPECT_EQ(store.Get("missing"), "");
    store.Load(Saved(Dir() + "none.txt"));
    EXPECT_EQ(store.Count(), 0u) << "a missing file loads as empty";
}

TEST_F(SimpleDictionaryTest, TypedGettersReadInvariantNumbers) {
    SimpleDictionary store;
    store.Set("digits", "1,2,");
    store.Set("list", "12,,3");
    store.Set("signed", "4,-1");
    store.Set("floats", "1.5;-2");
    store.Set("hole", "1;;2");
    store.Set("f", "0.25");
    store.Set("t", "True");
    // An empty piece reads as 0 in an integer list, hence the third element after the last comma;
    // an empty piece in a float list throws instead.
    EXPECT_EQ(store.GetIntArray("digits"), (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(store.GetIntArray("list", ','), (std::vector<int>{12, 0, 3}));
    EXPECT_THROW(store.GetIntArray("signed", ','), std::invalid_argument) << "\"-\" alone is no integer";
    EXPECT_EQ(store.GetFloatArray("floats", ';'), (std::vector<float>{1.5f, -2.0f}));
    EXPECT_THROW(store.GetFloatArray("hole", ';'), std::invalid_argument);
    EXPECT_EQ(store.GetFloat("f"), 0.25f);
    EXPECT_TRUE(store.GetBool("t"));
    store.Remove("t");
    store.Remove("never");
    // Seven keys were set and one removed; removing an unknown key changes nothing.
    EXPECT_EQ(store.Count(), 6u);
}

TEST_F(SimpleDictionaryTest, WhatWouldNotLoadBackIsRefusedAndTheOldFileKept) {
    SimpleDictionary store;
    // Pairs that must survive a round trip: an equals sign inside a value, an empty value, and
    // spaces around key and value, which are not trimmed.
    const std::vector<std::pair<std::string, std::string>> good = {
        {"이름", "김 = 철수"}, {"path", "/a/b"}, {"empty", ""}, {" spaced ", " v "}};
    for (const auto& [key, value] : good) {
        store.Set(key, value);
    }
    ASSERT_TRUE(store.Save(Dir() + "good.txt"));
    SimpleDictionary loaded;
    loaded.Load(Saved(Dir() + "good.txt"));
    EXPECT_EQ(loaded.Keys(), store.Keys());
    EXPECT_EQ(loaded.Values(), store.Values());

    // Each pair would read back differently: an equals sign in the key moves the split, an empty
    // key is dropped, a CR or LF in either part breaks the line. A key starting with a UTF-8 byte
    // order mark is refused as well.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"a=b", "1"}, {"", "1"}, {"a\nb", "1"}, {"k", "line\nbreak"}, {"k", "cr\r"}, {"\xEF\xBB\xBFk", "1"}};
    for (const auto& [key, value] : bad) {
        // A copy, so each bad pair is tried alone beside the good ones and store stays valid for
        // the comparison at the end.
        SimpleDictionary refused = store;
        refused.Set(key, value);
        EXPECT_FALSE(refused.Save(Dir() + "good.txt")) << key << "=" << value;
    }
    // Names that climb out of the data folder or are absolute are refused even though the pairs
    // themselves are good.
    for (const std::string name : {"../outside.txt", "/tmp/outside.txt"}) {
        EXPECT_FALSE(store.Save(name)) << name;
    }
    loaded.Load(Saved(Dir() + "good.txt"));
    EXPECT_EQ(loaded.Values(), store.Values()) << "the refused saves left the file as it was";
}

TEST(XMLExtensionsTest, AttributesChildrenAndText) {
    const auto document = Engine::XmlDocument::Parse(
        R"(<root n="abc" v2="1 2" v3="1 x 3" b="true"><item id="1"> one </item><item id="2"><b>t</b>wo</item></root>)");
    ASSERT_TRUE(document);
    const pugi::xml_node root = document->document_element();
    EXPECT_EQ(XMLExtensions::GetAttrInt(root, "missing", 7), 7);
    EXPECT_EQ(XMLExtensions::GetAttrInt(root, "n", 7), 0);
    int number = 5;
    // The pointer overload overwrites its target even on failure: 5 becomes 0. The vector overload
    // below leaves its target alone when the component count is wrong.
    EXPECT_FALSE(XMLExtensions::GetAttrInt(root, "n", &number));
    EXPECT_EQ(number, 0);
    EXPECT_TRUE(XMLExtensions::GetAttrBool(root, "b", false));
    const Engine::Vector3 fallback(9, 9, 9);
    EXPECT_EQ(XMLExtensions::GetAttrVector3(root, "v2", fallback), fallback);
    // Three pieces are present, so the value is accepted and the unreadable "x" becomes 0; "1 2"
    // has too few pieces and gives the fallback.
    EXPECT_EQ(XMLExtensions::GetAttrVector3(root, "v3", fallback), Engine::Vector3(1, 0, 3));
    Engine::Vector3 into = fallback;
    EXPECT_FALSE(XMLExtensions::GetAttrVector3(root, "v2", &into));
    EXPECT_EQ(into, fallback);
    EXPECT_EQ(XMLExtensions::GetChilds(root, "item").size(), 2u);
    EXPECT_EQ(XMLExtensions::GetAttr(XMLExtensions::GetChild(root, "item[@id='2']"), "id"), "2");
    // XPath positions start at 1, so this is the second item; its text is joined across the nested
    // element, "t" plus "wo".
    EXPECT_EQ(XMLExtensions::GetNodeValue(root, "item[2]", "none"), "two");
    EXPECT_EQ(XMLExtensions::GetNodeValue(root, "missing", "none"), "none");
    EXPECT_EQ(XMLExtensions::GetNodeValue(XMLExtensions::GetChild(root, "item")), "one");
    EXPECT_TRUE(XMLExtensions::GetChilds(root, "][").empty()) << "an invalid expression selects nothing";
}

}  // namespace
