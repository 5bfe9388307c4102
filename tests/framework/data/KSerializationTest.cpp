/*
 * Checks that object graphs survive the binary formatter, with attention to the maths types, whose
 * values go through surrogates. The first tests write a graph to a stream or writer, read it back,
 * and look at equality, shared references, the stream position and the treatment of wrong or null
 * roots. The last one sets the shared formatter, which copies declared fields directly, against a
 * second formatter forced to call the surrogates, and requires identical bytes from both. A change
 * to a surrogate's stored fields must therefore keep both routes in step.
 */
#include <bit>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "framework/data/KSerialization.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"

#include <gtest/gtest.h>

namespace KSerializationTestTypes {

// Holds one of each maths type, and two pointers to its own type so that a graph can refer to the
// same object twice.
struct Placed {
    Engine::Vector2 flat;
    Engine::Vector3 where;
    Engine::Quaternion turn;
    Engine::Color paint;
    Engine::Color32 tint;
    std::shared_ptr<Placed> same;
    std::shared_ptr<Placed> again;
};
BOOST_DESCRIBE_STRUCT(Placed, (), (flat, where, turn, paint, tint, same, again))

struct Other {
    int n = 0;
};
BOOST_DESCRIBE_STRUCT(Other, (), (n))

}  // namespace KSerializationTestTypes
ENGINE_REFLECT(KSerializationTestTypes::Placed);
ENGINE_REFLECT(KSerializationTestTypes::Other);

namespace {

using namespace KSerializationTestTypes;
using Oskel::KSerialization;

TEST(KSerializationTest, EngineValuesAndSharedObjectsReadBackEqual) {
    auto placed = std::make_shared<Placed>();
    placed->flat = {0.5f, -1};
    placed->where = {1, 2, 3};
    placed->turn = {0, 0.6f, 0, 0.8f};
    placed->paint = {0.1f, 0.2f, 0.3f, 1};
    placed->tint = {10, 20, 30, 255};
    placed->same = std::make_shared<Placed>();
    // Both pointers share one object. The copy must share one as well, not hold two equal objects,
    // which the pointer comparison below checks.
    placed->again = placed->same;
    std::stringstream stream;
    KSerialization::Serialize(stream, Engine::ValueRef(placed));
    // Text placed right behind the graph; a reader that took too much from the stream would
    // swallow part of it.
    stream << "after";

    const auto copy = KSerialization::Deserialize<std::shared_ptr<Placed>>(stream);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->flat, placed->flat);
    EXPECT_EQ(copy->where, Engine::Vector3(1, 2, 3));
    EXPECT_EQ(copy->turn.y, 0.6f);
    EXPECT_EQ(copy->paint, placed->paint);
    EXPECT_EQ(copy->tint, Engine::Color32(10, 20, 30, 255)) << "an alpha of 255 survives the packed form";
    ASSERT_TRUE(copy->same);
    EXPECT_EQ(copy->same, copy->again);
    std::string rest;
    stream >> rest;
    EXPECT_EQ(rest, "after") << "the stream is left just after the graph";

    // The surrogates' members, by name, in their order.
    const std::string bytes = [&] {
        std::stringstream out;
        KSerialization::Serialize(out, Engine::ValueRef(placed->tint));
        return out.str();
    }();
    // Four members: name length 1, the name, tag 2 (a byte), the value.
    const std::string members = {4, 1, 'r', 2, 10, 1, 'g', 2, 20, 1, 'b', 2, 30, 1, 'a', 2, '\xff'};
    EXPECT_TRUE(bytes.ends_with(members));
}

TEST(KSerializationTest, RootsOfAnotherTypeFailAndNoRootIsNone) {
    Engine::BinaryWriter writer;
    const auto other = std::make_shared<Other>();
    KSerialization::Serialize(writer, Engine::ValueRef(other));
    Engine::BinaryReader reader(writer.Bytes());
    // The data itself is well formed; the root just has the wrong type. That is an error, not a
    // null result, because null already stands for a graph without a root.
    EXPECT_THROW(KSerialization::Deserialize<std::shared_ptr<Placed>>(reader), Engine::BinaryFormatError);

    Engine::BinaryWriter none;
    const std::shared_ptr<Placed> nobody;
    KSerialization::Serialize(none, Engine::ValueRef(nobody));
    Engine::BinaryReader noneReader(none.Bytes());
    EXPECT_EQ(KSerialization::Deserialize<std::shared_ptr<Placed>>(noneReader), nullptr);
    // Each call returns the same formatter, so comparing addresses is enough.
    EXPECT_EQ(&KSerialization::GetBinaryFormatter(), &KSerialization::GetBinaryFormatter());
}

/// Asks the surrogate it wraps for every value, as the formatter does a surrogate that declares no
/// stored fields.
class Asked : public Engine::SerializationSurrogate {
public:
    // Keeps a reference and does not take ownership, so the wrapped surrogate must outlive this
    // object.
    explicit Asked(const Engine::SerializationSurrogate& inner) : inner_(inner) {}
    void GetObjectData(const Engine::ValueRef& value, Engine::SerializationInfo& info) const override {
        inner_.GetObjectData(value, info);
    }
    void SetObjectData(const Engine::ValueRef& value, const Engine::SerializationInfo& info) const override {
        inner_.SetObjectData(value, info);
    }

private:
    const Engine::SerializationSurrogate& inner_;
};

TEST(KSerializationTest, TheMathsSurrogatesStoreExactlyTheFieldsTheyDeclare) {
    // The formatter copies declared fields itself: what it writes and reads must be what the
    // surrogates' own GetObjectData and SetObjectData make of the same values.
    const Engine::BinaryFormatter& copying = KSerialization::GetBinaryFormatter();
    auto selector = std::make_shared<Engine::SurrogateSelector>();
    for (const Engine::TypeInfo* type :
         {&Engine::TypeOf<Engine::Vector2>(), &Engine::TypeOf<Engine::Vector3>(),
          &Engine::TypeOf<Engine::Quaternion>(), &Engine::TypeOf<Engine::Color>(),
          &Engine::TypeOf<Engine::Color32>()}) {
        // The surrogates come from the shared formatter itself, so both routes use the same
        // objects and differ only in whether the declared fields are copied or asked for.
        const Engine::SerializationSurrogate* surrogate = copying.Surrogates()->GetSurrogate(*type);
        ASSERT_NE(surrogate, nullptr) << type->QualifiedName();
        EXPECT_FALSE(surrogate->StoredFields().empty()) << type->QualifiedName();
        selector->AddSurrogate(*type, std::make_shared<Asked>(*surrogate));
    }
    const Engine::BinaryFormatter asked(selector);

    // Any bits at all, NaNs and negative zeros among them.
    std::mt19937 random(29);
    const auto bits = [&] { return std::bit_cast<float>(static_cast<std::uint32_t>(random())); };
    const auto byte = [&] { return static_cast<std::uint8_t>(random()); };
    // The two pointers in each element stay null, so the data varies in its maths values alone.
    std::vector<Placed> values(64);
    for (Placed& value : values) {
        value.flat = {bits(), bits()};
        value.where = {bits(), bits(), bits()};
        value.turn = {bits(), bits(), bits(), bits()};
        value.paint = {bits(), bits(), bits(), bits()};
        value.tint = {byte(), byte(), byte(), byte()};
    }
    // Results are compared as bytes because float comparison would mislead here: a NaN is unequal
    // to itself, and negative zero equals positive zero.
    const auto write = [](const Engine::BinaryFormatter& formatter, const std::vector<Placed>& list) {
        Engine::BinaryWriter writer;
        formatter.Serialize(writer, Engine::ValueRef(list));
        return writer.Bytes();
    };
    const std::vector<std::uint8_t> bytes = write(asked, values);
    // Covers writing: copied fields must match what GetObjectData supplies, in content and order.
    EXPECT_EQ(write(copying, values), bytes);
    Engine::BinaryReader reader(bytes);
    // Covers reading: the copying formatter reads the bytes, and the asking one writes the result
    // again. A bit lost or a field misplaced while reading would change the output.
    EXPECT_EQ(write(asked, copying.Deserialize<std::vector<Placed>>(reader)), bytes);
}

}  // namespace
