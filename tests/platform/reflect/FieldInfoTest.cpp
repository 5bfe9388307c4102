/*
 * Checks reading and writing members through FieldInfo, with the object supplied at each call. Get
 * hands back a copy in a Value, Ref a reference into the object, and Set stores a Value once the
 * object, its constness and the value's type have been accepted. The fixture looks fields up on
 * LandmarkRecord, which derives from EstateRecord and through it from Record, so inherited members
 * are reached the same way as its own.
 */
#include <cstdint>
#include <memory>
#include <string>

#include "platform/reflect/FieldInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace {

using Engine::FieldInfo;
using Engine::ReflectError;
using Engine::TypeInfo;
using Engine::TypeOf;
using Engine::Value;
using Engine::ValueRef;
using ReflectTest::EstateRecord;
using ReflectTest::LandmarkRecord;

class FieldInfoTest : public ::testing::Test {
protected:
    // The name must exist, inherited fields included: a null result is only recorded as a failure
    // before it is dereferenced.
    const FieldInfo& Field(const char* name) const {
        const FieldInfo* field = TypeOf<LandmarkRecord>().FindField(name);
        EXPECT_NE(field, nullptr) << name;
        return *field;
    }

    LandmarkRecord record;
};

TEST_F(FieldInfoTest, PrivateFieldsCanBeReadAndWritten) {
    EXPECT_EQ(Field("secret_").Get(record).As<int>(), 7);
    Field("secret_").Set(record, Value::From(11));
    EXPECT_EQ(record.Secret(), 11);

    // The literal is given as std::int64_t because the field has that type and Set does not widen
    // an int.
    Field("guid_").Set(record, Value::From(std::int64_t{9000}));
    EXPECT_EQ(record.Guid(), 9000);
    Field("revision").Set(record, Value::From(3));
    EXPECT_EQ(record.Revision(), 3);
}

TEST_F(FieldInfoTest, RefWritesThroughToTheObject) {
    ValueRef name = Field("Name").Ref(record);
    name.As<std::string>() = "tower";
    EXPECT_EQ(record.Name, "tower");
    // The hidden base field is a different field of the same object.
    EstateRecord& base = record;
    // The lookup starts at EstateRecord because LandmarkRecord's own Name hides this one; the
    // derived object is still accepted as the target.
    TypeOf<EstateRecord>().FindField("Name")->Set(record, Value::From("base name"));
    EXPECT_EQ(base.Name, "base name");
    EXPECT_EQ(record.Name, "tower");
}

TEST_F(FieldInfoTest, SetRefusesValuesOfAnotherTypeAndLeavesTheFieldAlone) {
    record.Idx = 4;
    // C++ would convert several of these to int implicitly, and the 64-bit 3 would even fit. Set
    // asks for the exact type, so each one throws, as does a Value that holds nothing.
    const Value wrong[] = {Value::From(1.5), Value::From("3"), Value::From(std::int64_t{3}),
                           Value::From(true), Value()};
    for (const Value& value : wrong) {
        SCOPED_TRACE(value.HasValue() ? value.Type()->QualifiedName() : "empty");
        EXPECT_THROW(Field("Idx").Set(record, value), ReflectError);
    }
    EXPECT_EQ(record.Idx, 4);
}

TEST_F(FieldInfoTest, ReadOnlyObjectsAndConstFieldsCannotBeWritten) {
    // Constness travels with the reference to the object: the same Idx field that is writable
    // through record is read-only through this alias.
    const LandmarkRecord& readOnly = record;
    EXPECT_EQ(Field("Idx").Get(readOnly).As<int>(), 0);
    EXPECT_TRUE(Field("Idx").Ref(readOnly).IsReadOnly());
    EXPECT_THROW(Field("Idx").Set(readOnly, Value::From(5)), ReflectError);
    EXPECT_EQ(record.Idx, 0);

    ReflectTest::Holder holder;
    const FieldInfo* fixed = TypeOf<ReflectTest::Holder>().FindField("fixed");
    ASSERT_NE(fixed, nullptr);
    // Here the holder is writable and the field's own const is what forbids the write.
    EXPECT_TRUE(fixed->IsConst());
    EXPECT_EQ(fixed->Get(holder).As<int>(), 5);
    EXPECT_TRUE(fixed->Ref(holder).IsReadOnly());
    EXPECT_THROW(fixed->Set(holder, Value::From(6)), ReflectError);
}

TEST_F(FieldInfoTest, ObjectMustBeOfTheDeclaringTypeOrDerived) {
    ReflectTest::Square square;
    EXPECT_THROW(Field("Idx").Ref(square), ReflectError);
    EXPECT_THROW(Field("Idx").Get(ValueRef()), ReflectError);
    // A field of the base class works on a derived object.
    EXPECT_EQ(TypeOf<ReflectTest::Record>().FindField("guid_")->Get(record).As<std::int64_t>(), 0);
}

TEST_F(FieldInfoTest, MoveOnlyFieldsAreMovedInButNotCopiedOut) {
    ReflectTest::Holder holder;
    const FieldInfo* owned = TypeOf<ReflectTest::Holder>().FindField("owned");
    ASSERT_NE(owned, nullptr);
    // The pointer is built as unique_ptr to Record, not to EstateRecord, since that is the field's
    // type and Set converts nothing.
    Value pointer = Value::From(std::unique_ptr<ReflectTest::Record>(new EstateRecord()));
    owned->Set(holder, std::move(pointer));
    // Set takes the contents out of an rvalue Value and leaves it empty.
    EXPECT_FALSE(pointer.HasValue());
    ASSERT_NE(holder.owned, nullptr);
    // The pointed-to EstateRecord has an empty Name, so only the prefix and its trailing space
    // remain.
    EXPECT_EQ(holder.owned->Describe(), "estate ");
    // Get has to return a copy, which a unique_ptr cannot give.
    EXPECT_THROW(owned->Get(holder), ReflectError);
}

// Copying a record field by field (as a clone or a deserializer does) must reproduce every field;
// a field that went missing from the description, or is copied wrongly, shows up here.
TEST_F(FieldInfoTest, CopyingEveryFieldReproducesTheRecord) {
    // A skipped field is only noticed if its value differs from the default, so a new field needs
    // a distinct value here and a check below. For example, secret_ goes from 7 to 99 and Idx from
    // 0 to 3.
    LandmarkRecord source;
    source.SetGuid(77);
    source.Idx = 3;
    // The qualified name selects the base's Name; the plain source.Name further down is the
    // separate field that hides it.
    source.EstateRecord::Name = "Seoul";
    source.Type = ReflectTest::NodeType::Chance;
    source.rank = ReflectTest::Rank::Yellow;
    source.Buy = 1200;
    source.Royalties = {1, 2, 3};
    source.Bonuses = {{"hotel", 5}};
    source.Notes = {{1, {"a", "b"}}};
    source.Position = {1.0f, 2.0f, 3.0f};
    source.Grid[0] = 4;
    source.Grid[1] = 5;
    source.Comment = "note";
    source.Flags = {true, false, true};
    source.Plain = ReflectTest::Unregistered::Second;
    source.Name = "tower";
    source.Height = 55.5;
    Field("secret_").Set(source, Value::From(99));
    Field("revision").Set(source, Value::From(8));

    Value copy = TypeOf<LandmarkRecord>().Create();
    // Fields has to list inherited members and both Name fields, because the checks below cover
    // Guid and EstateRecord::Name too.
    for (const FieldInfo* field : TypeOf<LandmarkRecord>().Fields()) {
        SCOPED_TRACE(field->Name());
        // Each field passes through a copy, so a const or move-only member added to the record
        // would make this line throw.
        field->Set(copy, field->Get(source));
    }
    const LandmarkRecord& target = copy.As<LandmarkRecord>();
    EXPECT_EQ(target.Guid(), 77);
    EXPECT_EQ(target.Revision(), 8);
    EXPECT_EQ(target.Idx, 3);
    EXPECT_EQ(target.EstateRecord::Name, "Seoul");
    EXPECT_EQ(target.Type, ReflectTest::NodeType::Chance);
    EXPECT_EQ(target.rank, ReflectTest::Rank::Yellow);
    EXPECT_EQ(target.Buy, 1200);
    EXPECT_EQ(target.Royalties, source.Royalties);
    EXPECT_EQ(target.Bonuses, source.Bonuses);
    EXPECT_EQ(target.Notes, source.Notes);
    EXPECT_EQ(target.Position, source.Position);
    EXPECT_EQ(target.Grid[0], 4);
    EXPECT_EQ(target.Grid[1], 5);
    EXPECT_EQ(target.Comment, source.Comment);
    EXPECT_EQ(target.Flags, source.Flags);
    EXPECT_EQ(target.Plain, ReflectTest::Unregistered::Second);
    EXPECT_EQ(target.Name, "tower");
    EXPECT_EQ(target.Height, 55.5);
    EXPECT_EQ(target.Secret(), 99);
}

}  // namespace
