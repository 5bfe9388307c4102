/*
 * Checks that object graphs written to bytes read back as the same graphs, and that bytes or
 * values the formatter cannot handle are refused with an error. Small described types supply the
 * field kinds and pointer shapes. Write and Read wrap the formatter for round trips, while Stream
 * builds bytes by hand; other bad input comes from cutting or altering good bytes. Surrogates
 * replace the way a type is stored, and the stored-fields test holds the path that uses declared
 * fields against the one that asks the surrogate for each value.
 */
#include <array>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/io/BinaryFormatter.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace GraphTest {

// The values are 0 and 7, so for Fancy the value and the position in the list differ.
enum class Kind { Plain, Fancy = 7 };
BOOST_DESCRIBE_ENUM(Kind, Plain, Fancy)

struct Leaf {
    int id = 0;
    std::string label;
};
BOOST_DESCRIBE_STRUCT(Leaf, (), (id, label))

struct Base {
    // Makes the type polymorphic: unique_ptr<Base> can delete a Derived through it, and the tests
    // can use dynamic_cast to learn which type came back.
    virtual ~Base() = default;
    int a = 0;
    BOOST_DESCRIBE_CLASS(Base, (), (a), (), ())
};

// Describes just its own b; a is reached through Base in the list of bases, and the round trip
// checks both.
struct Derived : Base {
    float b = 0;
    BOOST_DESCRIBE_CLASS(Derived, (Base), (b), (), ())
};

struct Unrelated {
    int x = 0;
};
BOOST_DESCRIBE_STRUCT(Unrelated, (), (x))

struct Node {
    std::string name;
    // Shared, so nodes can form a chain or a cycle. A cycle keeps itself alive, so a test that
    // makes one must reset a link to free it.
    std::shared_ptr<Node> next;
};
BOOST_DESCRIBE_STRUCT(Node, (), (name, next))

struct Holder {
    Kind kind = Kind::Plain;
    std::shared_ptr<Leaf> first;
    std::shared_ptr<Leaf> second;
    std::shared_ptr<Base> item;
    std::unique_ptr<Base> owned;
    std::vector<std::shared_ptr<Leaf>> leaves;
    std::map<std::string, int> counts;
    std::optional<double> maybe;
    std::vector<bool> bits;
    std::array<std::int16_t, 3> trio{};
    Engine::Vector3 where;
    float odd = 0;
    char letter = 0;
    std::uint64_t big = 0;
};
BOOST_DESCRIBE_STRUCT(Holder, (),
                      (kind, first, second, item, owned, leaves, counts, maybe, bits, trio, where, odd,
                       letter, big))

struct WithReference {
    // Tried inside a vector in the last test, so the refusal has to come from a field of an
    // element, not from the root itself.
    Engine::Ref<Engine::SceneObject> target;
};
BOOST_DESCRIBE_STRUCT(WithReference, (), (target))

// A value whose surrogate stores its fields unchanged, one of every member type that can be a field.
struct Stored {
    bool flag = false;
    std::uint8_t byte = 0;
    std::int32_t whole = 0;
    std::uint32_t count = 0;
    std::int64_t wide = 0;
    float single = 0;
    double precise = 0;
};
BOOST_DESCRIBE_STRUCT(Stored, (), (flag, byte, whole, count, wide, single, precise))

}  // namespace GraphTest
// Registered outside the namespace with qualified names. Streams name records the same way:
// GraphTest::Leaf is found, plain Leaf is refused as unknown.
ENGINE_REFLECT(GraphTest::Kind);
ENGINE_REFLECT(GraphTest::Leaf);
ENGINE_REFLECT(GraphTest::Base);
ENGINE_REFLECT(GraphTest::Derived);
ENGINE_REFLECT(GraphTest::Unrelated);
ENGINE_REFLECT(GraphTest::Node);
ENGINE_REFLECT(GraphTest::Holder);
ENGINE_REFLECT(GraphTest::WithReference);
ENGINE_REFLECT(GraphTest::Stored);

namespace {

using Engine::BinaryFormatError;
using Engine::BinaryFormatter;
using Engine::BinaryReader;
using Engine::BinaryWriter;
using Engine::ValueRef;
using namespace GraphTest;
using Bytes = std::vector<std::uint8_t>;

template <class T>
Bytes Write(const T& graph, const BinaryFormatter& formatter = BinaryFormatter()) {
    BinaryWriter writer;
    // The ValueRef carries the type T as it stands, so a root given as a shared_ptr<Leaf> is
    // stored and named as that pointer type, not as a Leaf.
    formatter.Serialize(writer, ValueRef(graph));
    return writer.Bytes();
}

template <class T>
T Read(const Bytes& bytes, const BinaryFormatter& formatter = BinaryFormatter()) {
    BinaryReader reader(bytes);
    T graph = formatter.Deserialize<T>(reader);
    // A non-fatal check, because the fatal ones cannot be used in a function that returns a value.
    EXPECT_EQ(reader.Remaining(), 0u) << "one graph reads exactly its own bytes";
    return graph;
}

/// Stores a vector as one packed member, to show that a surrogate's members are what is written.
class PackedVector : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& v = value.As<const Engine::Vector3>();
        // Packs three numbers into one: (4, 5, 6) becomes 4005006. They can be told apart again
        // only if none is negative, x and y are whole, and y and z are below 1000.
        info.AddValue("xyz", static_cast<double>(v.x) * 1e6 + v.y * 1e3 + v.z);
    }
    void SetObjectData(const ValueRef& value, const Engine::SerializationInfo& info) const override {
        const double packed = info.GetDouble("xyz");
        auto& v = value.As<Engine::Vector3>();
        // For 4005006, dividing by 1e6 and rounding down gives 4. The remainder 5006 divided by
        // 1e3 and rounded down gives 5, and the remainder by 1e3 is 6.
        v.x = static_cast<float>(std::floor(packed / 1e6));
        v.y = static_cast<float>(std::floor(std::fmod(packed, 1e6) / 1e3));
        v.z = static_cast<float>(std::fmod(packed, 1e3));
    }
};

BinaryFormatter WithPackedVectors() {
    auto selector = std::make_shared<Engine::SurrogateSelector>();
    selector->AddSurrogate(Engine::TypeOf<Engine::Vector3>(), std::make_shared<PackedVector>());
    return BinaryFormatter(selector);
}

// Sets each field to something other than its default, so that a field lost on the way shows.
Holder FullHolder() {
    Holder holder;
    holder.kind = Kind::Fancy;
    holder.first = std::make_shared<Leaf>(Leaf{1, "하나"});
    holder.second = holder.first;
    auto derived = std::make_shared<Derived>();
    derived->a = 5;
    derived->b = 2.5f;
    holder.item = derived;
    holder.owned = std::make_unique<Derived>();
    holder.owned->a = 9;
    // Three cases of a pointer in one list: an object already held by first and second, a new one,
    // and null.
    holder.leaves = {holder.first, std::make_shared<Leaf>(Leaf{2, "two"}), nullptr};
    holder.counts = {{"b", 2}, {"a", 1}};
    holder.maybe = 0.25;
    holder.bits = {true, false, true};
    holder.trio = {-1, 0, 32767};
    holder.where = {1, 2, 3};
    // Made from bits and later compared as bits, since a NaN is unequal even to itself. If a
    // conversion on the way made it quiet, bit 0x00400000 would be set and 0x7FE00001 would come
    // back.
    holder.odd = std::bit_cast<float>(0x7FA00001u);  // a signalling NaN with a payload
    holder.letter = 'q';
    // The top bit is set, so it does not fit a signed 64-bit integer, and a double could not hold
    // it exactly.
    holder.big = 0xFEDCBA9876543210ull;
    return holder;
}

TEST(BinaryFormatterTest, EveryKindOfFieldReadsBackAndWritesTheSameBytes) {
    const Holder original = FullHolder();
    const Bytes bytes = Write(original);
    const Holder copy = Read<Holder>(bytes);

    EXPECT_EQ(copy.kind, Kind::Fancy);
    ASSERT_TRUE(copy.first);
    EXPECT_EQ(copy.first->label, "하나");
    EXPECT_EQ(copy.first, copy.second) << "two fields to one object read back as one object";
    ASSERT_EQ(copy.leaves.size(), 3u);
    EXPECT_EQ(copy.leaves[0], copy.first);
    EXPECT_EQ(copy.leaves[1]->label, "two");
    EXPECT_EQ(copy.leaves[2], nullptr);
    const auto* derived = dynamic_cast<const Derived*>(copy.item.get());
    ASSERT_NE(derived, nullptr) << "a pointer to a base keeps its object's own type";
    EXPECT_EQ(derived->a, 5);
    EXPECT_EQ(derived->b, 2.5f);
    ASSERT_NE(dynamic_cast<const Derived*>(copy.owned.get()), nullptr);
    EXPECT_EQ(copy.owned->a, 9);
    EXPECT_EQ(copy.counts, original.counts);
    EXPECT_EQ(copy.maybe, 0.25);
    EXPECT_EQ(copy.bits, original.bits);
    EXPECT_EQ(copy.trio, original.trio);
    EXPECT_EQ(copy.where, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(std::bit_cast<std::uint32_t>(copy.odd), 0x7FA00001u) << "NaN bits kept";
    EXPECT_EQ(copy.letter, 'q');
    EXPECT_EQ(copy.big, original.big);
    // Writing the copy again also covers what no check above looks at, such as the b of owned, and
    // would show a shared object that had been stored twice.
    EXPECT_EQ(Write(copy), bytes);
}

TEST(BinaryFormatterTest, ACycleReadsBackAsTheSameCycle) {
    auto a = std::make_shared<Node>(Node{"a", nullptr});
    auto b = std::make_shared<Node>(Node{"b", a});
    a->next = b;
    const Bytes bytes = Write(a);
    a->next.reset();  // the test's own cycle would leak

    const auto copy = Read<std::shared_ptr<Node>>(bytes);
    ASSERT_TRUE(copy && copy->next);
    EXPECT_EQ(copy->next->name, "b");
    EXPECT_EQ(copy->next->next, copy);
    // Breaks the copy's cycle at the link from b back to a, so both nodes are freed when copy
    // goes.
    copy->next->next.reset();

    // Cut after the cycle closed but before the graph ends: the half-read objects are still freed
    // (the sanitizer build's leak check sees any that are not).
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        BinaryReader reader(cut);
        EXPECT_THROW(BinaryFormatter().Deserialize<std::shared_ptr<Node>>(reader), BinaryFormatError);
    }
}

TEST(BinaryFormatterTest, RootsAreCheckedAgainstTheTypeAsked) {
    const BinaryFormatter formatter;
    BinaryWriter nothing;
    // An empty ValueRef gives a stream without a root, which is not the same as a root that is a
    // null pointer. Read as a pointer type, both give null.
    formatter.Serialize(nothing, ValueRef());
    {
        BinaryReader reader(nothing.Bytes());
        EXPECT_FALSE(formatter.Deserialize(reader).HasValue()) << "no root reads back as none";
    }
    EXPECT_EQ(Read<std::shared_ptr<Leaf>>(nothing.Bytes()), nullptr);
    EXPECT_EQ(Read<std::shared_ptr<Leaf>>(Write(std::shared_ptr<Leaf>())), nullptr);

    // Untyped, the root comes back as the type the stream names.
    const Bytes leaf = Write(std::make_shared<Leaf>(Leaf{3, "x"}));
    {
        BinaryReader reader(leaf);
        const Engine::Value root = formatter.Deserialize(reader);
        ASSERT_TRUE(root.HasValue());
        EXPECT_EQ(root.As<std::shared_ptr<Leaf>>()->id, 3);
    }
    // A pointer to a derived object may be read as a pointer to its base, not the other way.
    const Bytes derived = Write(std::make_shared<Derived>());
    EXPECT_NE(Read<std::shared_ptr<Base>>(derived), nullptr);
    const Bytes base = Write(std::make_shared<Base>());
    // The object is a plain Base, so a pointer to Derived would point at something that is not
    // one.
    BinaryReader reader(base);
    EXPECT_THROW(formatter.Deserialize<std::shared_ptr<Derived>>(reader), BinaryFormatError);
    BinaryReader other(leaf);
    EXPECT_THROW(formatter.Deserialize<std::shared_ptr<Base>>(other), BinaryFormatError);
}

TEST(BinaryFormatterTest, SurrogatesStoreTheirMembersAndMustBeThereToRead) {
    const BinaryFormatter packed = WithPackedVectors();
    Holder holder;
    holder.where = {4, 5, 6};
    const Bytes bytes = Write(holder, packed);
    EXPECT_EQ(Read<Holder>(bytes, packed).where, Engine::Vector3(4, 5, 6));
    const std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("xyz"), std::string::npos) << "the member's name is in the stream";

    BinaryReader reader(bytes);
    EXPECT_THROW(BinaryFormatter().Deserialize<Holder>(reader), BinaryFormatError)
        << "read without the surrogate it was written with";
    // The other way round: bytes stored without a surrogate are refused by a formatter that has
    // one for the type.
    const Bytes plain = Write(holder);
    BinaryReader plainReader(plain);
    EXPECT_THROW(packed.Deserialize<Holder>(plainReader), BinaryFormatError);
}

// A stream written by hand, the way the format is described, for inputs no writer makes.
struct Stream {
    BinaryWriter out;
    // Writes the head of a stream: four marker bytes, the version and the name of the root's type.
    // A case can pass another version to see it refused.
    explicit Stream(std::string_view root, std::uint16_t version = BinaryFormatter::kVersion) {
        out.WriteBytes(std::vector<std::uint8_t>{'P', 'R', 'G', 'F'});
        out.Write(version);
        out.Write(root);
    }
    // Writes the type table: the number of entries, then for each its name, a zero byte, the
    // number of fields, and each field's name and type. Bodies refer to an entry by its place,
    // counted from 0. Table({}) still writes the count 0, for graphs without records.
    Stream& Table(
        std::initializer_list<std::pair<std::string_view, std::vector<std::pair<std::string, std::string>>>>
            entries) {
        out.Write7BitEncodedInt(static_cast<std::uint32_t>(entries.size()));
        for (const auto& [name, fields] : entries) {
            out.Write(name);
            out.Write(std::uint8_t{0});
            out.Write7BitEncodedInt(static_cast<std::uint32_t>(fields.size()));
            for (const auto& [field, type] : fields) {
                out.Write(std::string_view(field));
                out.Write(std::string_view(type));
            }
        }
        return *this;
    }
    Stream& Then(const std::function<void(BinaryWriter&)>& body) {
        body(out);
        return *this;
    }
};

// Names and types must match Leaf's own description; the case that gives id as std::int64_t is
// refused for just that.
const std::vector<std::pair<std::string, std::string>> kLeafFields = {{"id", "std::int32_t"},
                                                                      {"label", "std::string"}};

TEST(BinaryFormatterTest, DamagedOrForeignStreamsAreOneFormatError) {
    const auto leafBody = [](BinaryWriter& out) {
        out.Write7BitEncodedInt(1);  // object 1
        out.Write7BitEncodedInt(0);  // table entry 0
        out.Write(std::int32_t{7});
        out.Write("x");
    };
    // Containers and pointers are known by name only once built (the root names one).
    Engine::TypeOf<std::vector<std::int32_t>>();
    Engine::TypeOf<std::vector<bool>>();
    Engine::TypeOf<std::shared_ptr<Base>>();
    Engine::TypeOf<std::shared_ptr<Leaf>>();
    Engine::TypeOf<std::shared_ptr<Node>>();
    struct Case {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    Bytes wrongMagic = Write(std::make_shared<Leaf>());
    wrongMagic[0] = 'X';
    // Reading stops at the first error, so each stream has to be right up to the point its name
    // tells. The version case has no table, so the version must be refused before a table is read.
    std::vector<Case> cases = {
        {"wrong magic", wrongMagic, "not an object graph"},
        {"later version", Stream("std::shared_ptr<GraphTest::Leaf>", 2).out.Bytes(), "version 2"},
        {"unknown type name",
         Stream("std::shared_ptr<GraphTest::Leaf>").Table({{"GraphTest::Gone", {}}}).out.Bytes(),
         "'GraphTest::Gone', which is not a known record type"},
        {"simple name for a qualified one",
         Stream("std::shared_ptr<GraphTest::Leaf>").Table({{"Leaf", kLeafFields}}).Then(leafBody).out.Bytes(),
         "'Leaf', which is not a known record type"},
        {"fields changed",
         Stream("std::shared_ptr<GraphTest::Leaf>")
             .Table({{"GraphTest::Leaf", {{"id", "std::int64_t"}, {"label", "std::string"}}}})
             .out.Bytes(),
         "has the field 'id' ('std::int64_t')"},
        {"unrelated type where a base belongs",
         Stream("std::shared_ptr<GraphTest::Base>")
             .Table({{"GraphTest::Unrelated", {{"x", "std::int32_t"}}}})
             .Then([](BinaryWriter& out) {
                 // The table entry matches Unrelated's own fields, so the object is refused for
                 // its type and not for its layout.
                 out.Write7BitEncodedInt(1);
                 out.Write7BitEncodedInt(0);
                 out.Write(std::int32_t{1});
             })
             .out.Bytes(),
         "a GraphTest::Unrelated where a GraphTest::Base belongs"},
        {"object id out of order",
         Stream("std::shared_ptr<GraphTest::Leaf>")
             .Table({{"GraphTest::Leaf", kLeafFields}})
             .Then([](BinaryWriter& out) { out.Write7BitEncodedInt(5); })
             .out.Bytes(),
         "object 5 before object 1"},
        {"unused table entry",
         Stream("std::shared_ptr<GraphTest::Leaf>")
             .Table({{"GraphTest::Leaf", kLeafFields}, {"GraphTest::Unrelated", {{"x", "std::int32_t"}}}})
             .Then(leafBody)
             .out.Bytes(),
         "lists 2 types, the graph uses 1"},
        {"count the bytes cannot hold",
         Stream("std::vector<std::int32_t>")
             .Table({})
             .Then([](BinaryWriter& out) { out.Write7BitEncodedInt(0x0FFFFFFF); })
             .out.Bytes(),
         "elements in 0 bytes"},
        {"long length encoding",
         Stream("std::vector<std::int32_t>")
             .Table({})
             .Then([](BinaryWriter& out) {
                 // Each byte of this encoding carries seven bits, and its top bit says that
                 // another byte follows. So 0x80 0x00 is the number 0 in two bytes, where the
                 // single byte 0x00 would do.
                 out.Write(std::uint8_t{0x80});
                 out.Write(std::uint8_t{0x00});
             })
             .out.Bytes(),
         "more bytes than it needs"},
        {"bool byte 2",
         Stream("std::vector<bool>")
             .Table({})
             .Then([](BinaryWriter& out) {
                 out.Write7BitEncodedInt(1);
                 out.Write(std::uint8_t{2});
             })
             .out.Bytes(),
         "a flag byte 2"},
        {"a record missing from the type table", Stream("GraphTest::Holder").Table({}).out.Bytes(),
         "type table has no entry for GraphTest::Holder"},
        {"enumeration value out of range",
         Stream("GraphTest::Kind")
             .Table({})
             .Then([](BinaryWriter& out) { out.Write(std::int64_t{1} << 40); })
             .out.Bytes(),
         "does not fit a GraphTest::Kind"},
    };
    // Nested deeper than the reader follows: a chain of new nodes, each the next of the one before.
    Stream deep("std::shared_ptr<GraphTest::Node>");
    deep.Table(
        {{"GraphTest::Node", {{"name", "std::string"}, {"next", "std::shared_ptr<GraphTest::Node>"}}}});
    for (std::uint32_t id = 1; id <= 300; ++id) {
        // Follows the order of Node's fields: after the name comes next, which begins with the
        // following node's id. With 300 nodes the limit of 256 is passed before the reader gets to
        // the open end of the chain.
        deep.out.Write7BitEncodedInt(id);
        deep.out.Write7BitEncodedInt(0);
        deep.out.Write("");
    }
    cases.push_back({"nested too deep", deep.out.Bytes(), "nests deeper than 256 levels"});

    for (const Case& c : cases) {
        BinaryReader reader(c.bytes);
        try {
            // Read untyped: the root's name in the stream chooses the type, so cases with
            // different roots can share one loop.
            BinaryFormatter().Deserialize(reader);
            ADD_FAILURE() << c.name << ": read without an error";
        } catch (const BinaryFormatError& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << c.name << ": " << error.what();
        }
    }
}

TEST(BinaryFormatterTest, EveryTruncationIsAFormatError) {
    // FullHolder fills many kinds of field, so the cuts fall within strings, containers, pointers
    // and plain numbers.
    const Bytes bytes = Write(FullHolder());
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        const Bytes cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(length));
        BinaryReader reader(cut);
        EXPECT_THROW(BinaryFormatter().Deserialize<Holder>(reader), BinaryFormatError) << length << " bytes";
    }
}

/// Stores a Stored as its fields, in an order of its own, and says so (StoredFields).
class StoredSurrogate : public Engine::SerializationSurrogate {
public:
    // The members are added in another order than Stored declares them, so storing by Stored's own
    // order would give different bytes.
    void GetObjectData(const ValueRef& value, Engine::SerializationInfo& info) const override {
        const auto& v = value.As<const Stored>();
        info.AddValue("precise", v.precise);
        info.AddValue("flag", v.flag);
        info.AddValue("wide", v.wide);
        info.AddValue("byte", v.byte);
        info.AddValue("single", v.single);
        info.AddValue("count", v.count);
        info.AddValue("whole", v.whole);
    }
    void SetObjectData(const ValueRef& value, const Engine::SerializationInfo& info) const override {
        auto& v = value.As<Stored>();
        v.precise = info.GetDouble("precise");
        v.flag = info.GetBoolean("flag");
        v.wide = info.GetInt64("wide");
        v.byte = info.GetByte("byte");
        v.single = info.GetSingle("single");
        v.count = info.GetUInt32("count");
        v.whole = info.GetInt32("whole");
    }
    // Names, types and order must agree with GetObjectData, because storing by this list has to
    // give the same bytes as asking the surrogate. The array is static since the returned span
    // does not own it.
    std::span<const StoredField> StoredFields() const override {
        using Tag = Engine::SerializationInfo::MemberType;
        static constexpr StoredField kFields[] = {
            {"precise", Tag::Double}, {"flag", Tag::Boolean}, {"wide", Tag::Int64}, {"byte", Tag::Byte},
            {"single", Tag::Single},  {"count", Tag::UInt32}, {"whole", Tag::Int32}};
        return kFields;
    }
};

/// The same surrogate asked for every value: it declares no stored fields.
class AskedEveryTime : public Engine::SerializationSurrogate {
public:
    void GetObjectData(const ValueRef& value, Engine::SerializationInfo& info) const override {
        inner_.GetObjectData(value, info);
    }
    void SetObjectData(const ValueRef& value, const Engine::SerializationInfo& info) const override {
        inner_.SetObjectData(value, info);
    }

private:
    // Held as a member and not inherited, because deriving from StoredSurrogate would bring its
    // StoredFields along.
    StoredSurrogate inner_;
};

/// Declares a field that is not one of the value's own as it says: the declaration is not used.
class MisDeclared : public AskedEveryTime {
public:
    // In Stored, whole is a std::int32_t and not a float. The test expects the same bytes as from
    // a surrogate that declares nothing.
    std::span<const StoredField> StoredFields() const override {
        static constexpr StoredField kFields[] = {{"whole", Engine::SerializationInfo::MemberType::Single}};
        return kFields;
    }
};

template <class Surrogate>
BinaryFormatter StoringWith() {
    auto selector = std::make_shared<Engine::SurrogateSelector>();
    selector->AddSurrogate(Engine::TypeOf<Stored>(), std::make_shared<Surrogate>());
    return BinaryFormatter(selector);
}

TEST(BinaryFormatterTest, StoredFieldsAreWrittenAndReadExactlyAsTheSurrogateWould) {
    const BinaryFormatter copied = StoringWith<StoredSurrogate>();
    const BinaryFormatter asked = StoringWith<AskedEveryTime>();
    // Values that a detour through another type would damage: 4000000000 is above INT32_MAX,
    // 2147483647; -0.0 equals 0.0 but has another sign bit; and both NaNs carry payloads.
    const std::vector<Stored> values = {
        {true, 200, -7, 4000000000u, INT64_MIN, std::bit_cast<float>(0x7FC01234u), -0.0},
        {false, 0, INT32_MAX, 0, 1, -1.5f, std::bit_cast<double>(0x7FF0000000000F0Full)}};
    const Bytes bytes = Write(values, asked);
    ASSERT_EQ(Write(values, copied), bytes);
    EXPECT_EQ(Write(values, StoringWith<MisDeclared>()), bytes);

    // Every stream one byte away from a good one (each byte set to a few telling values, every
    // truncation) reads to the same values, or is refused with the same error, either way.
    const auto outcome = [&](const Bytes& stream, const BinaryFormatter& formatter) {
        BinaryReader reader(stream);
        try {
            const auto read = formatter.Deserialize<std::vector<Stored>>(reader);
            // The values are compared as bytes, since NaNs are unequal to themselves. Writing with
            // asked in both cases leaves reading as the one difference, and the reader's position
            // shows whether both stop at the same byte.
            const Bytes again = Write(read, asked);
            return "read to " + std::string(again.begin(), again.end()) + " at " +
                   std::to_string(reader.Position());
        } catch (const BinaryFormatError& error) {
            return std::string("refused: ") + error.what();
        }
    };
    std::vector<Bytes> streams;
    for (std::size_t at = 0; at < bytes.size(); ++at) {
        // Each byte gives nine streams: the cut before it, then eight changes to it. The number in
        // a failure tells which: 20 is 2 * 9 + 2, so byte 2 with the second value, 0x01.
        streams.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        // A listed value may equal the byte already there and leave the stream good; the last one
        // flips the lowest bit, so it always changes something.
        for (const std::uint8_t value : {0x00, 0x01, 0x02, 0x07, 0x7F, 0x80, 0xFF, bytes[at] ^ 0x01}) {
            streams.push_back(bytes);
            streams.back()[at] = value;
        }
    }
    int refused = 0;
    for (const Bytes& stream : streams) {
        const std::string expected = outcome(stream, asked);
        EXPECT_EQ(outcome(stream, copied), expected) << "the stream " << (&stream - streams.data());
        refused += expected.starts_with("refused") ? 1 : 0;
    }
    // Both outcomes have to occur, or the loop would have compared nothing but errors or nothing
    // but good reads.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, static_cast<int>(streams.size())) << "some changed values still read";
}

TEST(BinaryFormatterTest, WhatCannotBeWrittenIsRefusedAndNothingAppended) {
    BinaryWriter writer;
    // A byte already in the writer lets the last check tell an untouched writer from an emptied
    // one.
    writer.Write(std::uint8_t{42});
    // An engine reference, even an empty one, has no place in a graph.
    const std::vector<WithReference> list(1);
    EXPECT_THROW(BinaryFormatter().Serialize(writer, ValueRef(list)), Engine::SerializationError);

    auto head = std::make_shared<Node>();
    Node* tail = head.get();
    // Makes a chain of 301 nodes, past the 256 levels named in the reader's error, so the writer
    // refuses a graph that could not be read back.
    for (int i = 0; i < 300; ++i) {
        tail->next = std::make_shared<Node>();
        tail = tail->next.get();
    }
    EXPECT_THROW(BinaryFormatter().Serialize(writer, ValueRef(head)), Engine::SerializationError);
    // Still the one byte after two refused graphs: a failed Serialize leaves no partial stream
    // behind.
    EXPECT_EQ(writer.Bytes(), Bytes{42});
}

}  // namespace
