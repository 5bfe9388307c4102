/*
 * Checks what a type's description reports about the test classes: their fields, access levels,
 * container and pointer structure, primitive sizes and names, and whether objects can be created,
 * copied and cast. Each test gets its TypeInfo from TypeOf or by name from the registry, and
 * compares descriptions by address, which works only while a C++ type has a single TypeInfo.
 * Objects under test are local to their test, so the tests can run in any order.
 */
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace {

using Engine::FieldInfo;
using Engine::MemberAccess;
using Engine::PointerKind;
using Engine::PrimitiveKind;
using Engine::ReflectError;
using Engine::TypeInfo;
using Engine::TypeKind;
using Engine::TypeOf;
using ReflectTest::EstateRecord;
using ReflectTest::LandmarkRecord;
using ReflectTest::Record;

// Keeps order and duplicates, so a field hidden by a derived class shows up twice in the result.
// Comparing names instead of pointers makes a failed comparison print something readable.
std::vector<std::string> NamesOf(std::span<const FieldInfo* const> fields) {
    std::vector<std::string> names;
    for (const FieldInfo* field : fields) {
        names.push_back(field->Name());
    }
    return names;
}

// The chain is Record, EstateRecord, LandmarkRecord, so the full list has 2 + 14 + 2 = 18 entries.
// OwnFields holds only the last two.
TEST(TypeInfoTest, DerivedClassListsBaseFieldsFirstThenItsOwnInDescribedOrder) {
    const TypeInfo& landmark = TypeOf<LandmarkRecord>();
    ASSERT_EQ(landmark.Base(), &TypeOf<EstateRecord>());
    ASSERT_EQ(landmark.Base()->Base(), &TypeOf<Record>());
    EXPECT_EQ(TypeOf<Record>().Base(), nullptr);

    // Name is listed twice because hiding a field does not remove it. Within one class the public
    // fields come first, then the protected and private ones, following the lists given to the
    // describe macro; that is why secret_ stands after Plain, and revision before guid_.
    const std::vector<std::string> expected = {
        "revision", "guid_",    "Idx",  "Name",    "Type",  "rank",  "Buy",     "Royalties", "Bonuses",
        "Notes",    "Position", "Grid", "Comment", "Flags", "Plain", "secret_", "Name",      "Height"};
    EXPECT_EQ(NamesOf(landmark.Fields()), expected);

    // The size is asserted first because the next lines index into the list and would read past
    // its end if it were shorter.
    ASSERT_EQ(landmark.OwnFields().size(), 2u);
    EXPECT_EQ(landmark.OwnFields()[0].Name(), "Name");
    EXPECT_EQ(landmark.OwnFields()[1].Name(), "Height");

    // Each inherited field is the base class's own FieldInfo, with the base as its declaring type.
    EXPECT_EQ(landmark.Fields()[0], &TypeOf<Record>().OwnFields()[0]);
    EXPECT_EQ(&landmark.Fields()[0]->DeclaringType(), &TypeOf<Record>());
    // Index 2 is Idx, the first field after Record's two, and index 17 is Height, the last of the
    // 18.
    EXPECT_EQ(&landmark.Fields()[2]->DeclaringType(), &TypeOf<EstateRecord>());
    EXPECT_EQ(&landmark.Fields()[17]->DeclaringType(), &landmark);
}

// The lookups start at EstateRecord, yet revision and guid_ belong to Record: an inherited field
// reports the access it was declared with, and private fields are found like public ones.
TEST(TypeInfoTest, FieldsKeepTheirAccessLevel) {
    struct Case {
        const char* name;
        MemberAccess access;
    };
    const Case cases[] = {{"Idx", MemberAccess::Public},
                          {"secret_", MemberAccess::Private},
                          {"revision", MemberAccess::Protected},
                          {"guid_", MemberAccess::Private}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FieldInfo* field = TypeOf<EstateRecord>().FindField(c.name);
        // Stops the whole test on a missing field, since the next line dereferences the pointer.
        // Cases after the failing one are then not run.
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Access(), c.access);
    }
}

// LandmarkRecord and EstateRecord both declare Name. A search from LandmarkRecord must stop at its
// own, while one from EstateRecord knows nothing of the derived field.
TEST(TypeInfoTest, FindFieldPrefersTheMostDerivedDeclaration) {
    const FieldInfo* hidden = TypeOf<LandmarkRecord>().FindField("Name");
    ASSERT_NE(hidden, nullptr);
    EXPECT_EQ(&hidden->DeclaringType(), &TypeOf<LandmarkRecord>());
    EXPECT_EQ(&TypeOf<EstateRecord>().FindField("Name")->DeclaringType(), &TypeOf<EstateRecord>());
    EXPECT_EQ(&TypeOf<LandmarkRecord>().FindField("guid_")->DeclaringType(), &TypeOf<Record>());

    // Names match with exact case, so "name" does not find Name. A type without fields, such as
    // int, also answers null and does not throw.
    EXPECT_EQ(TypeOf<LandmarkRecord>().FindField("name"), nullptr);
    EXPECT_EQ(TypeOf<LandmarkRecord>().FindField("Missing"), nullptr);
    EXPECT_EQ(TypeOf<int>().FindField("Idx"), nullptr);
}

// In the table, element is the map's mapped type for maps, key is null for anything but a map, and
// length is nonzero only for fixed-size arrays. Strings and enums have no element type at all.
TEST(TypeInfoTest, ContainerFieldsDescribeTheirElementKeyAndValueTypes) {
    struct Case {
        const char* field;
        TypeKind kind;
        const TypeInfo* element;
        const TypeInfo* key;
        std::size_t length;
    };
    // std::array and the built-in array Grid share the kind Array, and Flags reports bool as its
    // element although std::vector<bool> does not store real bool objects.
    const Case cases[] = {
        {"Royalties", TypeKind::Vector, &TypeOf<int>(), nullptr, 0},
        {"Flags", TypeKind::Vector, &TypeOf<bool>(), nullptr, 0},
        {"Bonuses", TypeKind::Map, &TypeOf<int>(), &TypeOf<std::string>(), 0},
        {"Notes", TypeKind::Map, &TypeOf<std::vector<std::string>>(), &TypeOf<int>(), 0},
        {"Position", TypeKind::Array, &TypeOf<float>(), nullptr, 3},
        {"Grid", TypeKind::Array, &TypeOf<int>(), nullptr, 2},
        {"Comment", TypeKind::Optional, &TypeOf<std::string>(), nullptr, 0},
        {"Name", TypeKind::String, nullptr, nullptr, 0},
        {"Type", TypeKind::Enum, nullptr, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const FieldInfo* field = TypeOf<EstateRecord>().FindField(c.field);
        ASSERT_NE(field, nullptr);
        const TypeInfo& type = field->Type();
        EXPECT_EQ(type.Kind(), c.kind);
        EXPECT_EQ(type.ElementType(), c.element);
        EXPECT_EQ(type.KeyType(), c.key);
        EXPECT_EQ(type.ArrayLength(), c.length);
        // For a map, ValueType and ElementType must be the same description; for the other kinds
        // this test makes no statement about ValueType.
        if (c.kind == TypeKind::Map) {
            EXPECT_EQ(type.ValueType(), c.element);
        }
    }
    // Notes maps int to a vector of strings, so the first step reaches the vector and the second
    // the string inside it.
    EXPECT_EQ(TypeOf<EstateRecord>().FindField("Notes")->Type().ElementType()->ElementType(),
              &TypeOf<std::string>());
    // The name is composed from the names of the key and value types, which is why int appears as
    // std::int32_t.
    EXPECT_EQ(TypeOf<EstateRecord>().FindField("Bonuses")->Type().QualifiedName(),
              "std::map<std::string, std::int32_t>");
}

// Both fields point to Record and differ only in ownership. A type that is no pointer answers
// None, so Pointer() can be asked without checking the kind first.
TEST(TypeInfoTest, PointerFieldsKnowTheirOwnershipAndPointeeType) {
    const TypeInfo& holder = TypeOf<ReflectTest::Holder>();
    const TypeInfo& shared = holder.FindField("shared")->Type();
    const TypeInfo& owned = holder.FindField("owned")->Type();
    EXPECT_EQ(shared.Kind(), TypeKind::Pointer);
    EXPECT_EQ(shared.Pointer(), PointerKind::Shared);
    EXPECT_EQ(shared.ElementType(), &TypeOf<Record>());
    EXPECT_EQ(owned.Pointer(), PointerKind::Unique);
    EXPECT_EQ(owned.ElementType(), &TypeOf<Record>());
    EXPECT_EQ(TypeOf<int>().Pointer(), PointerKind::None);
}

TEST(TypeInfoTest, PrimitivesHaveExactKindsSizesAndNames) {
    struct Case {
        const TypeInfo* type;
        PrimitiveKind primitive;
        std::size_t size;
        const char* name;
    };
    // char, std::int8_t and std::uint8_t are three different C++ types of one byte, so each needs
    // its own kind and name; merging them by size would lose the difference between text and small
    // numbers.
    const Case cases[] = {
        {&TypeOf<bool>(), PrimitiveKind::Bool, 1, "bool"},
        {&TypeOf<char>(), PrimitiveKind::Char, 1, "char"},
        {&TypeOf<std::int8_t>(), PrimitiveKind::Int8, 1, "std::int8_t"},
        {&TypeOf<std::uint8_t>(), PrimitiveKind::UInt8, 1, "std::uint8_t"},
        {&TypeOf<std::int16_t>(), PrimitiveKind::Int16, 2, "std::int16_t"},
        {&TypeOf<std::uint16_t>(), PrimitiveKind::UInt16, 2, "std::uint16_t"},
        {&TypeOf<std::int32_t>(), PrimitiveKind::Int32, 4, "std::int32_t"},
        {&TypeOf<std::uint32_t>(), PrimitiveKind::UInt32, 4, "std::uint32_t"},
        {&TypeOf<std::int64_t>(), PrimitiveKind::Int64, 8, "std::int64_t"},
        {&TypeOf<std::uint64_t>(), PrimitiveKind::UInt64, 8, "std::uint64_t"},
        {&TypeOf<float>(), PrimitiveKind::Float, 4, "float"},
        {&TypeOf<double>(), PrimitiveKind::Double, 8, "double"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type->Kind(), TypeKind::Primitive);
        EXPECT_EQ(c.type->Primitive(), c.primitive);
        EXPECT_EQ(c.type->Size(), c.size);
        EXPECT_EQ(c.type->QualifiedName(), c.name);
    }
    EXPECT_TRUE(TypeOf<char>().IsIntegral());
    // Differs from std::is_integral, which is true for bool: here bool is a kind of its own, while
    // char counts as integral.
    EXPECT_FALSE(TypeOf<bool>().IsIntegral());
    EXPECT_TRUE(TypeOf<float>().IsFloatingPoint());
    EXPECT_FALSE(TypeOf<int>().IsFloatingPoint());
    EXPECT_EQ(TypeOf<std::string>().Kind(), TypeKind::String);
    // Two distinct C++ types of the same width keep distinct TypeInfos and names.
    EXPECT_NE(&TypeOf<long>(), &TypeOf<long long>());
    // Which of the two is std::int64_t depends on the platform, so only the difference between the
    // names is checked, not their spelling.
    EXPECT_NE(TypeOf<long>().QualifiedName(), TypeOf<long long>().QualifiedName());
    EXPECT_EQ(TypeOf<long long>().Primitive(), PrimitiveKind::Int64);
}

// A type that was never described still gets a TypeInfo, of kind Opaque and with an empty field
// list. Creation needs only a default constructor, and the 3 shows that the member initialiser
// ran.
TEST(TypeInfoTest, UnregisteredTypesAreOpaqueButStillCreatable) {
    struct Local {
        int value = 3;
    };
    const TypeInfo& type = TypeOf<Local>();
    EXPECT_EQ(type.Kind(), TypeKind::Opaque);
    EXPECT_TRUE(type.Fields().empty());
    ASSERT_TRUE(type.CanCreate());
    EXPECT_EQ(type.Create().As<Local>().value, 3);
}

TEST(TypeInfoTest, FactoryCreatesADefaultInstanceOfTheRightType) {
    // Looked up by name, so the factory is reached without the C++ type; the address check below
    // then ties the created value to this same description.
    const TypeInfo* type = Engine::TypeRegistry::Find("ReflectTest::EstateRecord");
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->CanCreate());

    Engine::Value value = type->Create();
    EXPECT_EQ(value.Type(), type);
    const EstateRecord& estate = value.As<EstateRecord>();
    // The 7 comes from the private member's initialiser, so the object was really constructed. The
    // text "estate " ends in a space because Name is still empty.
    EXPECT_EQ(estate.Secret(), 7);
    EXPECT_EQ(estate.Idx, 0);
    EXPECT_EQ(estate.Describe(), "estate ");

    // The factory makes an EstateRecord but hands it over as its base. The count of 1 shows that
    // the caller holds the only reference.
    std::shared_ptr<Record> shared = type->CreateShared<Record>();
    ASSERT_NE(shared, nullptr);
    EXPECT_NE(dynamic_cast<EstateRecord*>(shared.get()), nullptr);
    EXPECT_EQ(shared.use_count(), 1);

    std::unique_ptr<Record> unique = TypeOf<LandmarkRecord>().CreateUnique<Record>();
    ASSERT_NE(unique, nullptr);
    // The cast is needed because Name is not a member of Record. Destroying the object through the
    // Record pointer is well defined because Record's destructor is virtual.
    EXPECT_EQ(static_cast<LandmarkRecord*>(unique.get())->Name, "landmark");

    // A self-referential type is created like any other.
    Engine::Value tree = TypeOf<ReflectTest::TreeNode>().Create();
    EXPECT_TRUE(tree.As<ReflectTest::TreeNode>().children.empty());
    // TreeNode and the vector type in its children field refer to each other, so the element type
    // must lead back to the same TypeInfo and not to a second one.
    EXPECT_EQ(TypeOf<ReflectTest::TreeNode>().FindField("children")->Type().ElementType(),
              &TypeOf<ReflectTest::TreeNode>());
}

TEST(TypeInfoTest, FactoryRefusesTypesItCannotCreateOrHandOver) {
    // Shape has a pure virtual method and Named has no default constructor. In both cases
    // CanCreate says so beforehand, and calling the factory anyway throws instead of returning an
    // empty result.
    const TypeInfo& abstract = TypeOf<ReflectTest::Shape>();
    EXPECT_TRUE(abstract.IsAbstract());
    EXPECT_FALSE(abstract.CanCreate());
    EXPECT_THROW(abstract.Create(), ReflectError);
    EXPECT_THROW(abstract.CreateShared(), ReflectError);

    const TypeInfo& named = TypeOf<ReflectTest::Named>();
    EXPECT_FALSE(named.CanCreate());
    EXPECT_THROW(named.Create(), ReflectError);

    // Seen as an unrelated class, or owned through a base without a virtual destructor.
    EXPECT_THROW(TypeOf<ReflectTest::Square>().CreateShared<Record>(), ReflectError);
    EXPECT_THROW(TypeOf<ReflectTest::SpacePoint>().CreateUnique<ReflectTest::FlatPoint>(), ReflectError);
    // A shared pointer deletes through its control block, so that one is fine.
    EXPECT_EQ(TypeOf<ReflectTest::SpacePoint>().CreateShared<ReflectTest::FlatPoint>()->x, 0);
    // Shape has a virtual destructor, so here a unique pointer to the base may own the derived
    // object.
    EXPECT_NE(TypeOf<ReflectTest::Square>().CreateUnique<ReflectTest::Shape>(), nullptr);
}

// std::vector declares a copy constructor whatever its element type, so std::is_copy_constructible
// is true even for a vector of unique pointers. CanCopy must therefore look at the elements, and
// for Bag at the members too. Being uncopyable does not prevent creation, as the last check shows.
TEST(TypeInfoTest, CopyabilityLooksThroughImplicitCopyConstructors) {
    EXPECT_TRUE(TypeOf<EstateRecord>().CanCopy());
    EXPECT_TRUE(TypeOf<std::vector<std::string>>().CanCopy());
    EXPECT_FALSE(TypeOf<ReflectTest::Holder>().CanCopy());
    EXPECT_FALSE(TypeOf<ReflectTest::Bag>().CanCopy());
    EXPECT_FALSE(TypeOf<std::vector<std::unique_ptr<Record>>>().CanCopy());
    EXPECT_TRUE(TypeOf<ReflectTest::Bag>().CanCreate());
}

// The relation includes the type itself and goes one way only: a LandmarkRecord is a Record, but
// not the reverse.
TEST(TypeInfoTest, CastsFollowTheBaseChain) {
    const TypeInfo& landmark = TypeOf<LandmarkRecord>();
    EXPECT_TRUE(landmark.IsSameOrDerivedFrom(TypeOf<Record>()));
    EXPECT_TRUE(landmark.IsSameOrDerivedFrom(landmark));
    EXPECT_FALSE(TypeOf<Record>().IsSameOrDerivedFrom(landmark));
    EXPECT_FALSE(landmark.IsSameOrDerivedFrom(TypeOf<ReflectTest::Shape>()));

    LandmarkRecord object;
    // The expected addresses come from static_cast, the compiler's own conversion to the base, so
    // a wrong base offset would show. An unrelated target gives null, not an exception.
    EXPECT_EQ(landmark.CastTo(&object, TypeOf<Record>()), static_cast<Record*>(&object));
    EXPECT_EQ(landmark.CastTo(&object, TypeOf<EstateRecord>()), static_cast<EstateRecord*>(&object));
    EXPECT_EQ(landmark.CastTo(&object, TypeOf<ReflectTest::Shape>()), nullptr);
}

// SealedPoint describes no data of its own, so its two fields are x and y of FlatPoint. Setting x
// goes past the private inheritance, and X() confirms that the object itself changed.
TEST(TypeInfoTest, FieldsOfAPrivateBaseAreReachable) {
    ReflectTest::SealedPoint point;
    const FieldInfo* x = TypeOf<ReflectTest::SealedPoint>().FindField("x");
    ASSERT_NE(x, nullptr);
    x->Set(point, Engine::Value::From(6));
    EXPECT_EQ(point.X(), 6);
    EXPECT_EQ(TypeOf<ReflectTest::SealedPoint>().Fields().size(), 2u);
}

}  // namespace
