/*
 * Checks which types count as serializable and how object references are found inside a value.
 * IsSerializable judges a type, looking through known containers to their elements, and
 * IsSerializedField judges one member of a class. ForEachObjectReference goes through a live value
 * and hands its callback a writable reference to each Ref it meets, without following pointers or
 * entering const fields.
 */
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "tests/platform/reflect/ReflectTestTypes.h"

#include <gtest/gtest.h>

namespace ObjectReferencesFixtures {

// Each member covers one case: a reference to visit, data without references, a pointer that is
// not followed, a const reference and a type with no description.
struct Link {
    Engine::Ref<Engine::SceneObject> target;
    std::vector<int> numbers;
    std::shared_ptr<Link> shared;  // shared with the original, so not walked
    const Engine::Ref<Engine::SceneObject> fixed;
    std::function<void()> opaque;
};
BOOST_DESCRIBE_STRUCT(Link, (), (target, numbers, shared, fixed, opaque))

}  // namespace ObjectReferencesFixtures

ENGINE_REFLECT(ObjectReferencesFixtures::Link);

namespace Engine {
namespace {

using ObjectReferencesFixtures::Link;

TEST(ObjectReferencesTest, SerializableTypesAreTheOnesSeenIntoAllTheWayDown) {
    struct Undescribed {};
    struct Row {
        const char* name;
        const TypeInfo& type;
        bool serializable;
    };
    // A container is as serializable as its keys and elements. Link counts although it holds a
    // std::function, because a registered class qualifies as a whole and its unsuitable fields are
    // left out one by one, as the field checks below show.
    const Row rows[] = {
        {"primitive", TypeOf<int>(), true},
        {"string", TypeOf<std::string>(), true},
        {"registered enumeration", TypeOf<ReflectTest::NodeType>(), true},
        {"registered class", TypeOf<Link>(), true},
        {"object reference", TypeOf<Ref<SceneObject>>(), true},
        {"vector of records", TypeOf<std::vector<Link>>(), true},
        {"map of records", TypeOf<std::map<std::string, Link>>(), true},
        {"optional record", TypeOf<std::optional<Link>>(), true},
        {"array of references", TypeOf<std::array<Ref<SceneObject>, 2>>(), true},
        {"pointer to a record", TypeOf<std::shared_ptr<Link>>(), true},
        {"opaque", TypeOf<Undescribed>(), false},
        {"function", TypeOf<std::function<void()>>(), false},
        {"set (not a known container)", TypeOf<std::set<int>>(), false},
        {"vector of opaque values", TypeOf<std::vector<Undescribed>>(), false},
        {"map with opaque keys", TypeOf<std::map<std::set<int>, int>>(), false},
        {"optional opaque value", TypeOf<std::optional<Undescribed>>(), false},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(IsSerializable(row.type), row.serializable) << row.name;
    }
    const TypeInfo& link = TypeOf<Link>();
    EXPECT_TRUE(IsSerializedField(*link.FindField("target")));
    EXPECT_FALSE(IsSerializedField(*link.FindField("fixed"))) << "const fields are never set";
    EXPECT_FALSE(IsSerializedField(*link.FindField("opaque")));
}

TEST(ObjectReferencesTest, TheWalkVisitsEveryHeldReferenceButNotBehindPointersOrConstFields) {
    Runtime runtime;
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    SceneObject* hidden = SceneObject::Create("Hidden");
    // A map of vectors of optional records: every container the walk goes through.
    std::map<std::string, std::vector<std::optional<Link>>> value;
    auto& list = value["list"];
    // Element 1 is never filled, so the walk also meets an optional without a value.
    list.resize(3);
    // emplace builds the Link in place; assigning one would not compile, because its const member
    // removes the assignment operator.
    list[0].emplace().target = a;
    list[0]->shared = std::make_shared<Link>();
    list[0]->shared->target = hidden;
    list[2].emplace().target = b;
    // Indexing inserts the key, which adds an entry whose vector has no elements.
    value["empty"];

    std::vector<Object*> visited;
    // The callback records the object before clearing the reference, so the walk has to cope with
    // values that change under it.
    ForEachObjectReference(ValueRef(value), [&](const ValueRef& reference) {
        visited.push_back(reference.ReferencedObject());
        reference.SetReferencedObject(nullptr);
    });
    // The targets come in element order, from list[0] and list[2]. Had the const fixed fields been
    // visited, their null references would appear here as well.
    EXPECT_EQ(visited, (std::vector<Object*>{a, b}));
    EXPECT_EQ(list[0]->target.get(), nullptr) << "the references are writable";
    // Still set, which shows that the callback never reached the Link behind the shared pointer.
    EXPECT_EQ(list[0]->shared->target.get(), hidden);
}

}  // namespace
}  // namespace Engine
