/*
 * Exercises JsonObjectSerializer on one reflected record that mixes plain values, an enum, a
 * vector, a map, a shared pointer and an engine reference. Writing is checked against exact text,
 * and reading is checked by writing the result again. The remaining tests cover failed and partial
 * reads, and object graphs that cannot be written in full, where a null and a warning take the
 * place of the part left out.
 */
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json/JsonObjectSerializer.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace JsonTest {

// Enumerators travel as their names, so renaming one changes the text that is written and read.
enum class Mood { Calm, Busy };
BOOST_DESCRIBE_ENUM(Mood, Calm, Busy)

struct Entry {
    int count = 0;
    std::string name;
    Mood mood = Mood::Calm;
    Engine::Vector3 where;
    std::map<std::string, float> scores;
    std::shared_ptr<Entry> child;
    Engine::Ref<Engine::SceneObject> target;
};
// The expected text lists its keys in this order, and Boost.Describe knows only the members named
// here, so a new field must be added to the list as well.
BOOST_DESCRIBE_STRUCT(Entry, (), (count, name, mood, where, scores, child, target))

}  // namespace JsonTest
ENGINE_REFLECT(JsonTest::Mood);
ENGINE_REFLECT(JsonTest::Entry);

namespace {

using Engine::Json;
using Engine::JsonObjectSerializer;
using Engine::ValueRef;
using JsonTest::Entry;

TEST(JsonObjectSerializerTest, ARecordWritesInTheSceneFilesValueFormatAndReadsBack) {
    Entry entry;
    entry.count = 3;
    entry.name = "집";
    entry.mood = JsonTest::Mood::Busy;
    // Whole floats keep a fraction, as in 1.0, while the integer count is written as 3. The float
    // 0.1f must come out as 0.1, without the extra digits of its double value.
    entry.where = {1, 0.1f, -2};
    entry.scores = {{"a", 0.5f}};
    entry.child = std::make_shared<Entry>();
    entry.child->count = 4;
    const std::string text = JsonObjectSerializer::ToJsonText(ValueRef(entry));
    EXPECT_EQ(text,
              R"({"count":3,"name":"집","mood":"Busy","where":[1.0,0.1,-2.0],"scores":{"a":0.5},)"
              R"("child":{"count":4,"name":"","mood":"Calm","where":[0.0,0.0,0.0],"scores":{},"child":null,)"
              R"("target":null},"target":null})");

    std::string error;
    const auto back = JsonObjectSerializer::FromJsonText<Entry>(text, &error);
    ASSERT_TRUE(back) << error;
    // Entry has no equality operator, so the round trip is compared as text.
    EXPECT_EQ(JsonObjectSerializer::ToJsonText(ValueRef(*back)), text);
}

TEST(JsonObjectSerializerTest, AFailedReadLeavesTheTargetAndNamesTheField) {
    struct Case {
        const char* text;
        const char* message;
    };
    // Where a valid count of 5 precedes the fault, a reader that stored fields as it went would
    // leave 5 behind. Nested faults are named by a dotted path such as child.count.
    const Case cases[] = {
        {R"({"count": 5, "mood": "Sleepy"})", "field 'mood': unknown Mood name \"Sleepy\""},
        {R"({"count": 5, "child": {"count": "six"}})",
         "field 'child.count': expected an integer, got a string"},
        {R"({"count": 5, "extra": 1})", "field 'extra': unknown field"},
        {R"({"target": {"ref": "Panel"}})", "field 'target': a reference to an engine object cannot be read"},
        {R"({"count": 5,)", "not a JSON document"},
    };
    for (const Case& c : cases) {
        Entry entry;
        // 1 differs from both the default 0 and the 5 in the documents, so a reset and a partial
        // write would each show.
        entry.count = 1;
        std::string error;
        EXPECT_FALSE(JsonObjectSerializer::FromJsonText(c.text, ValueRef(entry), &error)) << c.text;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.text << " gave: " << error;
        EXPECT_EQ(entry.count, 1) << c.text << ": the target is left as it was";
    }
    Entry entry;
    entry.name = "kept";
    ASSERT_TRUE(JsonObjectSerializer::FromJsonText(R"({"count": 8})", ValueRef(entry)));
    EXPECT_EQ(entry.count, 8);
    EXPECT_EQ(entry.name, "kept") << "members the document lacks keep their value";
}

TEST(JsonObjectSerializerTest, CyclesAndEngineReferencesAreWrittenAsNullWithAWarning) {
    auto entry = std::make_shared<Entry>();
    entry->child = entry;
    std::vector<std::string> warnings;
    const Json json = JsonObjectSerializer::ToJson(ValueRef(entry), &warnings);
    // The entry owns itself through child, so without this reset its reference count would not
    // reach zero and it would leak.
    entry->child.reset();
    EXPECT_TRUE(json["child"].is_null());
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("field 'child': points back at an object that holds it"), std::string::npos)
        << warnings[0];

    // Nested deeper than any reader follows: written as null, not a stack overflow.
    auto head = std::make_shared<Entry>();
    Entry* tail = head.get();
    // Adds 600 levels below the head, enough to pass the limit of 512 named in the warning. Each
    // node is owned by its parent, and tail only points at the current end.
    for (int i = 0; i < 600; ++i) {
        tail->child = std::make_shared<Entry>();
        tail = tail->child.get();
    }
    warnings.clear();
    const std::string text = JsonObjectSerializer::ToJsonText(ValueRef(head), -1, &warnings);
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("nests deeper than 512 levels; written as null"), std::string::npos)
        << warnings[0];
    std::string error;
    EXPECT_TRUE(Engine::JsonDocument::Parse(text, &error))
        << "the text stays within what readers take: " << error;
}

}  // namespace
