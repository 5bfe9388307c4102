/*
 * Checks the parts of KUtil that work on reflected types: finding types by name, comparing them,
 * parsing enums, cloning and copying values, and creating a field's default value. The small types
 * at the top are described to Boost and then registered with the engine, and the tests reach them
 * through TypeOf, Value and ValueRef. The describe macros stand in the types' own namespace, the
 * registrations at global scope. The last test also covers LambdaComparer and TypeExtensions.
 */
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "framework/util/KUtil.h"
#include "framework/util/LambdaComparer.h"
#include "framework/util/TypeExtensions.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"

#include <gtest/gtest.h>

namespace KUtilTypesTestTypes {
// The gap in the values matters: "3" is the number of Happy, so a parser that accepted numbers
// would be caught by the enum checks.
enum class Mood { Calm = 0, Happy = 3 };
BOOST_DESCRIBE_ENUM(Mood, Calm, Happy)
struct BaseThing {
    // The virtual destructor makes the type polymorphic, so the real type of an object can be
    // found through a reference to its base.
    virtual ~BaseThing() = default;
    int a = 0;
};
// Reflection sees the bases and members listed here, so a new field has to be added to the list as
// well.
BOOST_DESCRIBE_STRUCT(BaseThing, (), (a))
struct DerivedThing : BaseThing {
    int b = 0;
};
BOOST_DESCRIBE_STRUCT(DerivedThing, (BaseThing), (b))
struct Unrelated {
    int c = 0;
};
BOOST_DESCRIBE_STRUCT(Unrelated, (), (c))
struct Holder {
    std::shared_ptr<std::vector<int>> list;
    std::vector<int> own;
    std::string name;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (list, own, name))
}  // namespace KUtilTypesTestTypes
ENGINE_REFLECT(KUtilTypesTestTypes::Mood);
ENGINE_REFLECT(KUtilTypesTestTypes::BaseThing);
ENGINE_REFLECT(KUtilTypesTestTypes::DerivedThing);
ENGINE_REFLECT(KUtilTypesTestTypes::Unrelated);
ENGINE_REFLECT(KUtilTypesTestTypes::Holder);

namespace {

using namespace KUtilTypesTestTypes;
using Engine::TypeOf;
using Oskel::KUtil;

TEST(KUtilTypes, LookupsByName) {
    Engine::ScopedLogCapture log;
    EXPECT_EQ(KUtil::GetType("KUtilTypesTestTypes::DerivedThing"), &TypeOf<DerivedThing>());
    EXPECT_EQ(KUtil::GetType("DerivedThing"), &TypeOf<DerivedThing>());
    // An unknown name gives null without an error in the log; an empty one gives null and logs
    // one. The log is therefore read before the empty name is tried.
    EXPECT_EQ(KUtil::GetType("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Sink().Texts(Engine::LogLevel::Error).empty());
    EXPECT_EQ(KUtil::GetType(""), nullptr);
    EXPECT_EQ(log.Sink().Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"[ERROR] type_name is null."});
}

TEST(KUtilTypes, CollectionsSameTypesAndEnums) {
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<std::vector<Unrelated>>()), &TypeOf<Unrelated>());
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<std::optional<int>>()), &TypeOf<int>());
    // A map counts as a collection of its mapped values, not of its key and value pairs.
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<std::map<int, std::string>>()), &TypeOf<std::string>());
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<Unrelated>()), nullptr);

    // The comparison holds for related types in either order, whereas IsSubclassOf below has a
    // direction: a base object is no instance of the derived type.
    EXPECT_TRUE(KUtil::IsSameType(TypeOf<BaseThing>(), TypeOf<DerivedThing>()));
    EXPECT_TRUE(KUtil::IsSameType(TypeOf<DerivedThing>(), TypeOf<BaseThing>()));
    EXPECT_FALSE(KUtil::IsSameType(TypeOf<BaseThing>(), TypeOf<Unrelated>()));
    const DerivedThing derived;
    const BaseThing& asBase = derived;
    EXPECT_TRUE(KUtil::IsSubclassOf(asBase, TypeOf<DerivedThing>()));  // the object's own type
    EXPECT_TRUE(KUtil::IsSubclassOf(derived, TypeOf<BaseThing>()));
    EXPECT_FALSE(KUtil::IsSubclassOf(BaseThing{}, TypeOf<DerivedThing>()));
    EXPECT_FALSE(KUtil::IsSubclassOf(Unrelated{}, TypeOf<BaseThing>()));

    EXPECT_EQ(KUtil::ParseEnum<Mood>("Happy", Mood::Calm), Mood::Happy);
    EXPECT_EQ(KUtil::ParseEnum<Mood>("happy", Mood::Calm), Mood::Calm);  // names are exact
    // The fallback is Happy here because Calm is 0 and could not be told from a plain zero result.
    EXPECT_EQ(KUtil::ParseEnum<Mood>("", Mood::Happy), Mood::Happy);
    EXPECT_FALSE(KUtil::ParseEnum(TypeOf<Mood>(), "3").HasValue());  // numbers are no names
}

TEST(KUtilTypes, CloneAndDataCopy) {
    Holder holder{std::make_shared<std::vector<int>>(std::vector<int>{1, 2}), {3}, "h"};
    const Engine::Value clone = KUtil::CloneProcedure(Engine::ValueRef(holder));
    // This reference points into the clone, which must stay alive as long as the copy is read.
    const Holder& copy = clone.As<Holder>();
    EXPECT_EQ(copy.list, holder.list);  // the field refers to the same list
    EXPECT_EQ(copy.own, holder.own);
    EXPECT_EQ(copy.name, "h");
    EXPECT_FALSE(KUtil::CloneProcedure(Engine::ValueRef()).HasValue());

    const std::map<std::string, std::vector<int>> map = {{"a", {1}}};
    EXPECT_EQ(KUtil::CloneProcedure(Engine::ValueRef(map)).As<decltype(map)>(), map);

    DerivedThing into;
    into.b = 7;
    BaseThing from;
    from.a = 4;
    // The first argument is the target. Only a is known to both types, so it becomes 4 while b
    // keeps its 7.
    KUtil::DataCopy(Engine::ValueRef(into), Engine::ValueRef(from));  // the base's fields only
    EXPECT_EQ(into.a, 4);
    EXPECT_EQ(into.b, 7);
    Unrelated other{9};
    KUtil::DataCopy(Engine::ValueRef(other), Engine::ValueRef(from));  // unrelated: nothing
    EXPECT_EQ(other.c, 9);

    std::vector<int> shorter = {0};
    const std::vector<int> longer = {5, 6};
    // A target list shorter than the source throws before anything is written. A longer one takes
    // the source's elements at its front and keeps its tail, so {0, 0, 0} becomes {5, 6, 0}.
    EXPECT_THROW(KUtil::DataCopy(Engine::ValueRef(shorter), Engine::ValueRef(longer)), std::out_of_range);
    EXPECT_EQ(shorter, std::vector<int>{0});
    std::vector<int> room = {0, 0, 0};
    KUtil::DataCopy(Engine::ValueRef(room), Engine::ValueRef(longer));
    EXPECT_EQ(room, (std::vector<int>{5, 6, 0}));
}

TEST(KUtilTypes, NamesPropertiesPairsAndMembers) {
    EXPECT_EQ(KUtil::TypeToString(TypeOf<DerivedThing>()), "KUtilTypesTestTypes::DerivedThing");
    EXPECT_EQ(KUtil::MakeGenericTypeName(TypeOf<DerivedThing>()), &TypeOf<DerivedThing>());
    // A field declared on the base is found from the derived type.
    EXPECT_EQ(KUtil::CreatePropertyInstance(TypeOf<DerivedThing>(), "a").As<int>(), 0);
    EXPECT_FALSE(KUtil::CreatePropertyInstance(TypeOf<DerivedThing>(), "nope").HasValue());
    EXPECT_EQ(KUtil::CreatePropertyInstance(TypeOf<Holder>(), "own").As<std::vector<int>>(),
              std::vector<int>{});

    EXPECT_EQ((KUtil::MakePair<std::string, int>("k", 2)), (std::pair<std::string, int>("k", 2)));
    EXPECT_EQ(KUtil::MakePair<std::vector<int>>("k").second, std::vector<int>{});
    int x = 1, y = 2;
    KUtil::Swap(x, y);
    // One number checks both variables: after the swap x is 2 and y is 1, which gives 21.
    EXPECT_EQ(x * 10 + y, 21);

    const Oskel::LambdaComparer<int> sameParity([](const int& a, const int& b) { return a % 2 == b % 2; });
    EXPECT_TRUE(sameParity(1, 3));
    // Equal keys must hash alike, and 5 equals every other odd number under this rule. A hash made
    // from the number itself would separate them, so 0 is expected.
    EXPECT_EQ(sameParity.Hash(5), 0u);

    DerivedThing thing;
    thing.b = 8;
    const Engine::FieldInfo* b = TypeOf<DerivedThing>().FindField("b");
    EXPECT_EQ(Oskel::TypeExtensions::GetValue(b, Engine::ValueRef(thing)).As<int>(), 8);
    EXPECT_FALSE(Oskel::TypeExtensions::GetValue(nullptr, Engine::ValueRef(thing)).HasValue());
    EXPECT_EQ(Oskel::TypeExtensions::GetMemberType(b), &TypeOf<int>());
}

}  // namespace
