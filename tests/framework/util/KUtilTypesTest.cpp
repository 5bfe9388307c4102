#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/describe/class.hpp>
#include <boost/describe/enum.hpp>

#include "framework/util/KUtil.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"

#include <gtest/gtest.h>

namespace KUtilTypesTestTypes {
enum class Mood { Calm = 0, Happy = 3 };
BOOST_DESCRIBE_ENUM(Mood, Calm, Happy)
struct BaseThing {
    virtual ~BaseThing() = default;
    int a = 0;
};
BOOST_DESCRIBE_STRUCT(BaseThing, (), (a))
struct DerivedThing : BaseThing {
    int b = 0;
};
BOOST_DESCRIBE_STRUCT(DerivedThing, (BaseThing), (b))
struct Unrelated {
    int c = 0;
};
BOOST_DESCRIBE_STRUCT(Unrelated, (), (c))
}  // namespace KUtilTypesTestTypes
ENGINE_REFLECT(KUtilTypesTestTypes::Mood);
ENGINE_REFLECT(KUtilTypesTestTypes::BaseThing);
ENGINE_REFLECT(KUtilTypesTestTypes::DerivedThing);
ENGINE_REFLECT(KUtilTypesTestTypes::Unrelated);

namespace {

using namespace KUtilTypesTestTypes;
using Engine::TypeOf;
using Oskel::KUtil;

TEST(KUtilTypes, LookupsByName) {
    Engine::ScopedLogCapture log;
    EXPECT_EQ(KUtil::GetType("KUtilTypesTestTypes::DerivedThing"), &TypeOf<DerivedThing>());
    EXPECT_EQ(KUtil::GetType("DerivedThing"), &TypeOf<DerivedThing>());
    EXPECT_EQ(KUtil::GetType("NoSuchThing"), nullptr);
    EXPECT_TRUE(log.Sink().Texts(Engine::LogLevel::Error).empty());
    EXPECT_EQ(KUtil::GetType(""), nullptr);
    EXPECT_EQ(log.Sink().Texts(Engine::LogLevel::Error),
              std::vector<std::string>{"[ERROR] type_name is null."});
}

TEST(KUtilTypes, CollectionsSameTypesAndEnums) {
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<std::vector<Unrelated>>()), &TypeOf<Unrelated>());
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<std::optional<int>>()), &TypeOf<int>());
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<std::map<int, std::string>>()), &TypeOf<std::string>());
    EXPECT_EQ(KUtil::GetCollectionType(TypeOf<Unrelated>()), nullptr);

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
    EXPECT_EQ(KUtil::ParseEnum<Mood>("", Mood::Happy), Mood::Happy);
    EXPECT_FALSE(KUtil::ParseEnum(TypeOf<Mood>(), "3").HasValue());  // numbers are no names
}

}  // namespace
