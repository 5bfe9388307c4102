/*
 * Checks how a Ref field looks through the reflection: its type information names the target
 * class, and a ValueRef can read and replace the target at run time. A target of the wrong type, a
 * write through a read-only view and a read from something that is not a reference must each throw
 * ReflectError.
 */
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace ObjectRefFixtures {
class Target : public Engine::Behaviour {
    BOOST_DESCRIBE_CLASS(Target, (Engine::Behaviour), (), (), ())
};
// Supplies a live component that is not a Target, for the assignment that must be refused.
class Other : public Engine::Behaviour {};
struct Holder {
    Engine::Ref<Target> target;
};
BOOST_DESCRIBE_STRUCT(Holder, (), (target))
}  // namespace ObjectRefFixtures

ENGINE_REFLECT(ObjectRefFixtures::Target);
ENGINE_REFLECT(ObjectRefFixtures::Holder);

namespace Engine {
namespace {

using ObjectRefFixtures::Holder;
using ObjectRefFixtures::Target;

TEST(ObjectRefReflectionTest, ReferenceFieldsAreTypedWeakReferences) {
    ScopedLogCapture quiet;
    Runtime runtime;
    const TypeInfo& type = TypeOf<Ref<Target>>();
    EXPECT_EQ(type.Kind(), TypeKind::ObjectRef);
    EXPECT_EQ(type.ElementType(), &TypeOf<Target>());
    EXPECT_EQ(type.QualifiedName(), "Engine::Ref<ObjectRefFixtures::Target>");
    EXPECT_TRUE(TypeOf<Target>().IsSameOrDerivedFrom(TypeOf<Component>()));

    SceneObject* object = SceneObject::Create("A");
    Target* target = object->AddComponent<Target>();
    auto* other = object->AddComponent<ObjectRefFixtures::Other>();
    Holder holder;
    // Refers to holder.target itself, so a write through it is visible in holder.
    const ValueRef field = ValueRef(holder).Field("target");

    field.SetReferencedObject(target);
    EXPECT_EQ(holder.target.get(), target);
    EXPECT_EQ(field.ReferencedObject(), target);
    EXPECT_THROW(field.SetReferencedObject(other), ReflectError);
    EXPECT_EQ(holder.target.get(), target) << "a refused assignment changes nothing";
    EXPECT_THROW(ValueRef(holder).Field("target").AsReadOnly().SetReferencedObject(nullptr), ReflectError);
    EXPECT_THROW(ValueRef(holder).ReferencedObject(), ReflectError) << "a struct is not a reference";

    Object::DestroyImmediate(target);
    EXPECT_EQ(field.ReferencedObject(), nullptr);
    // A destroyed target already reads as null, but the reference still counts as assigned until
    // null is written to it.
    field.SetReferencedObject(nullptr);
    EXPECT_FALSE(holder.target.WasAssigned());
}

}  // namespace
}  // namespace Engine
