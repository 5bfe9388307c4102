/*
 * Checks reading and changing objects through ValueRef, a typed reference to an object that lives
 * elsewhere. A test usually wraps a C++ object, steps to a field by name, works on it through the
 * reference and then compares the object itself, so a change made to a copy would be noticed. Two
 * kinds of failure are kept apart: something absent gives an empty reference or null, while a
 * wrong type, a bad index or a write to read-only data throws ReflectError.
 */
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/ValueRef.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace {

using Engine::ReflectError;
using Engine::TypeOf;
using Engine::Value;
using Engine::ValueRef;
using ReflectTest::EstateRecord;
using ReflectTest::Record;

static_assert(!std::is_constructible_v<ValueRef, int&&>, "a reference to a temporary would dangle");
// The counterpart of the line above, which would also hold if ValueRef accepted no int at all.
static_assert(std::is_constructible_v<ValueRef, int&>);

TEST(ValueRefTest, ReadOnlyReferencesGiveOnlyConstAccess) {
    const int fixed = 3;
    // The const of the variable is taken over by the reference. From then on TryAs<int> answers
    // null where As<int> throws, and const int works with both.
    ValueRef ref(fixed);
    EXPECT_TRUE(ref.IsReadOnly());
    EXPECT_EQ(ref.TryAs<int>(), nullptr);
    ASSERT_NE(ref.TryAs<const int>(), nullptr);
    EXPECT_EQ(*ref.TryAs<const int>(), 3);
    EXPECT_THROW(ref.As<int>(), ReflectError);
    int target = 0;
    // The types match here, so it is only the read-only target that makes this throw. In the other
    // direction a read-only source is fine, since assigning copies its 3.
    EXPECT_THROW(ref.Assign(ValueRef(target)), ReflectError);

    ValueRef writable(target);
    writable.Assign(ref);
    EXPECT_EQ(target, 3);
    // Assigning does not convert between number types: a double is refused even though 2.0 would
    // fit an int.
    EXPECT_THROW(writable.Assign(Value::From(2.0)), ReflectError);
}

TEST(ValueRefTest, ReferenceTypedAsABaseFindsTheCompleteObject) {
    ReflectTest::LandmarkRecord landmark;
    landmark.Height = 12.5;
    Record& asBase = landmark;
    ValueRef ref(asBase);
    EXPECT_EQ(ref.Type(), &TypeOf<Record>());
    ValueRef complete = ref.MostDerived();
    EXPECT_EQ(complete.Type(), &TypeOf<ReflectTest::LandmarkRecord>());
    EXPECT_EQ(complete.Data(), &landmark);
    // Height is unknown to Record, so the field lookup has to go by the object's dynamic type and
    // not by the type of the reference.
    EXPECT_EQ(ref.Field("Height").As<double>(), 12.5);
    // CastTo can go down from Record to EstateRecord because the complete object is a
    // LandmarkRecord. An unrelated class gives an empty reference.
    EXPECT_EQ(ref.CastTo(TypeOf<EstateRecord>()).Data(), static_cast<EstateRecord*>(&landmark));
    EXPECT_TRUE(ref.CastTo(TypeOf<ReflectTest::Square>()).IsEmpty());
    EXPECT_TRUE(ref.Field("Missing").IsEmpty());
}

class ContainerFieldTest : public ::testing::Test {
protected:
    // The temporary reference is gone on return, but the result still points into estate, which
    // lives as long as the test. The framework builds a new fixture for each test, so estate
    // starts with its defaults.
    ValueRef Field(const char* name) { return ValueRef(estate).Field(name); }

    EstateRecord estate;
};

TEST_F(ContainerFieldTest, VectorsGrowAndTheirElementsAreChecked) {
    ValueRef royalties = Field("Royalties");
    // The vector goes from {0, 0} to {0, 7}, then 5 is appended, then a default element that is
    // set to 9 through the returned reference, and last 11.
    royalties.Resize(2);
    royalties.Element(1).As<int>() = 7;
    int five = 5;
    royalties.Append(five);
    royalties.AppendDefault().As<int>() = 9;
    royalties.Append(Value::From(11));
    EXPECT_EQ(estate.Royalties, (std::vector<int>{0, 7, 5, 9, 11}));
    EXPECT_EQ(royalties.Count(), 5u);
    EXPECT_EQ(royalties.ElementValue(1).As<int>(), 7);

    // With five elements the last valid index is 4.
    EXPECT_THROW(royalties.Element(5), ReflectError);
    EXPECT_THROW(royalties.SetElement(0, Value::From(1.0)), ReflectError);
    EXPECT_THROW(royalties.Append(Value::From(std::string("1"))), ReflectError);
    royalties.Clear();
    EXPECT_TRUE(estate.Royalties.empty());

    const EstateRecord& readOnly = estate;
    // The read-only state passes from the object to its field, so the vector cannot be resized and
    // stays empty.
    EXPECT_THROW(ValueRef(readOnly).Field("Royalties").Resize(1), ReflectError);
    EXPECT_TRUE(estate.Royalties.empty());
}

TEST_F(ContainerFieldTest, FixedArraysKeepTheirLength) {
    ValueRef position = Field("Position");
    EXPECT_EQ(position.Count(), 3u);
    position.SetElement(2, Value::From(4.5f));
    EXPECT_EQ(estate.Position[2], 4.5f);
    // Resize, Append and Clear would each change the length, which is part of the array's type, so
    // they throw; elements can still be replaced.
    EXPECT_THROW(position.Resize(4), ReflectError);
    EXPECT_THROW(position.Append(Value::From(1.0f)), ReflectError);
    EXPECT_THROW(position.Clear(), ReflectError);

    ValueRef grid = Field("Grid");
    EXPECT_EQ(grid.Count(), 2u);
    grid.Element(1).As<int>() = 8;
    EXPECT_EQ(estate.Grid[1], 8);
    EXPECT_THROW(grid.Element(2), ReflectError);
}

TEST_F(ContainerFieldTest, BoolVectorsAreReadAndWrittenByValue) {
    ValueRef flags = Field("Flags");
    flags.Resize(2);
    flags.SetElement(1, Value::From(true));
    flags.Append(Value::From(true));
    EXPECT_EQ(estate.Flags, (std::vector<bool>{false, true, true}));
    EXPECT_TRUE(flags.ElementValue(2).As<bool>());
    // std::vector<bool> packs its elements as bits, so there is no bool to refer to and Element
    // must throw. Reading goes through ElementValue and writing through SetElement.
    EXPECT_THROW(flags.Element(0), ReflectError);
    EXPECT_THROW(flags.SetElement(0, Value::From(1)), ReflectError);
}

TEST_F(ContainerFieldTest, MapsInsertFindReplaceAndErase) {
    ValueRef bonuses = Field("Bonuses");
    const std::string hotel = "hotel";
    const std::string villa = "villa";
    // InsertEntry keeps an existing entry and returns false, so hotel stays 5 until SetEntry
    // replaces it with 6. EntryFor creates the missing villa entry and returns a reference to its
    // value.
    EXPECT_TRUE(bonuses.InsertEntry(hotel, Value::From(5)));
    EXPECT_FALSE(bonuses.InsertEntry(hotel, Value::From(6)));
    EXPECT_EQ(estate.Bonuses.at("hotel"), 5);
    bonuses.SetEntry(hotel, Value::From(6));
    EXPECT_EQ(estate.Bonuses.at("hotel"), 6);
    bonuses.EntryFor(villa).As<int>() = 2;

    ASSERT_FALSE(bonuses.FindEntry(villa).IsEmpty());
    EXPECT_EQ(bonuses.FindEntry(villa).As<int>(), 2);
    EXPECT_TRUE(bonuses.FindEntry(Value::From("castle")).IsEmpty());
    EXPECT_THROW(bonuses.FindEntry(Value::From(1)), ReflectError);
    // The value's type is checked even though villa already exists; the call throws instead of
    // just returning false.
    EXPECT_THROW(bonuses.InsertEntry(villa, Value::From(1.0)), ReflectError);

    const auto entries = bonuses.Entries();
    ASSERT_EQ(entries.size(), 2u);
    // std::map keeps its keys sorted, so hotel comes before villa. Keys are read-only because
    // changing one in place would break that order.
    EXPECT_EQ(entries[0].first.As<const std::string>(), "hotel");
    EXPECT_TRUE(entries[0].first.IsReadOnly());
    EXPECT_EQ(entries[1].second.As<int>(), 2);

    EXPECT_TRUE(bonuses.EraseEntry(hotel));
    EXPECT_FALSE(bonuses.EraseEntry(hotel));
    EXPECT_EQ(bonuses.Count(), 1u);

    // A failed type check must not leave a default entry behind.
    EXPECT_THROW(Field("Notes").InsertEntry(Value::From(1), Value::From(1)), ReflectError);
    EXPECT_TRUE(estate.Notes.empty());
}

TEST_F(ContainerFieldTest, OptionalsAreEmptiedAndFilled) {
    ValueRef comment = Field("Comment");
    // An optional counts as a container of zero or one elements: empty, it has count 0 and an
    // empty reference for its value.
    EXPECT_TRUE(comment.OptionalValue().IsEmpty());
    EXPECT_EQ(comment.Count(), 0u);
    comment.Emplace(Value::From("note"));
    EXPECT_EQ(estate.Comment, "note");
    EXPECT_EQ(comment.OptionalValue().As<std::string>(), "note");
    EXPECT_THROW(comment.Emplace(Value::From(3)), ReflectError);
    comment.Clear();
    EXPECT_FALSE(estate.Comment.has_value());
    comment.EmplaceDefault().As<std::string>() = "again";
    EXPECT_EQ(estate.Comment, "again");
}

TEST(PointerFieldTest, SharedPointersShareTheObjectAndSeeItsDynamicType) {
    ReflectTest::Holder holder;
    ValueRef shared = ValueRef(holder).Field("shared");
    EXPECT_TRUE(shared.Pointee().IsEmpty());
    EXPECT_EQ(shared.SharedPointee(), nullptr);

    auto estate = std::make_shared<EstateRecord>();
    estate->Name = "Seoul";
    // The type is passed along with the pointer. The holder then shares ownership with estate,
    // which gives the count of 2, and Clear brings it back to 1.
    shared.SetShared(estate, TypeOf<EstateRecord>());
    EXPECT_EQ(holder.shared.get(), static_cast<Record*>(estate.get()));
    EXPECT_EQ(estate.use_count(), 2);
    EXPECT_EQ(shared.Pointee().Type(), &TypeOf<EstateRecord>());
    EXPECT_EQ(shared.Pointee().Field("Name").As<std::string>(), "Seoul");
    // Identity for shared references: the address of the complete object, whatever the pointer's type.
    EXPECT_EQ(shared.SharedPointee().get(), estate.get());

    EXPECT_THROW(shared.SetShared(std::make_shared<ReflectTest::Square>(), TypeOf<ReflectTest::Square>()),
                 ReflectError);
    shared.Clear();
    EXPECT_EQ(holder.shared, nullptr);
    EXPECT_EQ(estate.use_count(), 1);
}

TEST(PointerFieldTest, UniquePointersTakeOwnershipOnlyWhenTheyCanDeleteSafely) {
    ReflectTest::Holder holder;
    ValueRef owned = ValueRef(holder).Field("owned");
    Value landmark = TypeOf<ReflectTest::LandmarkRecord>().Create();
    // The object moves out of the Value into the unique pointer, leaving the Value empty.
    owned.SetOwned(std::move(landmark));
    EXPECT_FALSE(landmark.HasValue());
    ASSERT_NE(holder.owned, nullptr);
    EXPECT_EQ(owned.Pointee().Type(), &TypeOf<ReflectTest::LandmarkRecord>());
    // An object held by a unique pointer has no shared owner to hand out, so this throws instead
    // of returning null.
    EXPECT_THROW(owned.SharedPointee(), ReflectError);

    Value square = TypeOf<ReflectTest::Square>().Create();
    EXPECT_THROW(owned.SetOwned(std::move(square)), ReflectError);
    // A refused transfer leaves the object with the caller. The test relies on the same rule
    // below, where space is offered to the shared pointer after the unique one has refused it.
    EXPECT_TRUE(square.HasValue());

    // FlatPoint has no virtual destructor: a unique pointer to it must not own a SpacePoint, while a
    // shared pointer may, since its control block deletes the object as a SpacePoint.
    ReflectTest::PointHolder points;
    Value space = TypeOf<ReflectTest::SpacePoint>().Create();
    EXPECT_THROW(ValueRef(points).Field("point").SetOwned(std::move(space)), ReflectError);
    EXPECT_EQ(points.point, nullptr);
    ValueRef(points).Field("sharedPoint").SetOwned(std::move(space));
    ASSERT_NE(points.sharedPoint, nullptr);
    EXPECT_FALSE(space.HasValue());
    // Here the object's type is exactly FlatPoint, so deleting it through a FlatPoint pointer
    // needs no virtual destructor.
    ValueRef(points).Field("point").SetOwned(TypeOf<ReflectTest::FlatPoint>().Create());
    EXPECT_NE(points.point, nullptr);
}

}  // namespace
