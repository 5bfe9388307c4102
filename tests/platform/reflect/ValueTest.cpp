/*
 * Pins down how a value hands out what it holds. Access goes by the exact type or by a base class:
 * on a mismatch TryAs gives null and As throws ReflectError. Copies own their contents, a move
 * empties its source, and content that cannot be copied makes the copy throw.
 */
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/Value.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace {

using Engine::ReflectError;
using Engine::TypeOf;
using Engine::Value;
using Engine::ValueRef;
using ReflectTest::EstateRecord;
using ReflectTest::Record;

TEST(ValueTest, TypedAccessChecksTheType) {
    Value number = Value::From(5);
    EXPECT_EQ(number.Type(), &TypeOf<int>());
    EXPECT_EQ(number.As<int>(), 5);
    // No numeric conversion takes place: long and unsigned miss an int even on platforms where the
    // sizes agree.
    EXPECT_EQ(number.TryAs<long>(), nullptr);
    EXPECT_EQ(number.TryAs<unsigned>(), nullptr);
    EXPECT_THROW(number.As<double>(), ReflectError);
    EXPECT_THROW(number.As<std::string>(), ReflectError);

    Value empty;
    EXPECT_FALSE(empty.HasValue());
    EXPECT_EQ(empty.TryAs<int>(), nullptr);
    EXPECT_THROW(empty.As<int>(), ReflectError);

    // A class object can be read as one of its bases, never as an unrelated class.
    Value estate = TypeOf<EstateRecord>().Create();
    // The cast gives the address of the base part, which TryAs has to return as well.
    EXPECT_EQ(estate.TryAs<Record>(), static_cast<Record*>(estate.TryAs<EstateRecord>()));
    EXPECT_EQ(estate.TryAs<ReflectTest::LandmarkRecord>(), nullptr);
    EXPECT_EQ(Value::From("text").As<std::string>(), "text");
}

TEST(ValueTest, CopiesAreIndependentAndUncopyableValuesSaySo) {
    Value original = Value::From(std::vector<int>{1, 2});
    Value copy = original;
    copy.As<std::vector<int>>().push_back(3);
    EXPECT_EQ(original.As<std::vector<int>>().size(), 2u);
    EXPECT_EQ(copy.As<std::vector<int>>().size(), 3u);

    Value moved = std::move(copy);
    EXPECT_FALSE(copy.HasValue());
    EXPECT_EQ(moved.As<std::vector<int>>().size(), 3u);

    Value owner = Value::From(std::make_unique<int>(4));
    // Such a value can be made and held; only copying it throws. Both failed attempts leave owner
    // with its 4.
    EXPECT_THROW(Value{owner}, ReflectError);
    EXPECT_THROW(ValueRef(owner).Copy(), ReflectError);
    EXPECT_EQ(*owner.As<std::unique_ptr<int>>(), 4);
}

}  // namespace
