/*
 * Builds a copy of a scene object tree and puts it into the running scene. The free functions pass
 * the request to the current runtime, which works in phases: CloneTree first makes the bare
 * objects and components and records which copy belongs to which original, then serialized fields
 * are copied and their references redirected through that record. Only then is the tree attached,
 * placed, its behaviours registered and its root given back its active flag. The order matters,
 * because references can be redirected only when their targets exist, and behaviours must not wake
 * on half-filled fields.
 */
#include "platform/scene/Instantiate.h"

#include <exception>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/log/LogConsole.h"
#include "platform/reflect/ObjectReferences.h"
#include "platform/reflect/ReflectError.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/ValueRef.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace Engine {

namespace {

// A null `position` or `rotation` means that part of the placement is taken from the original.
SceneObject* Run(const SceneObject& original, Transform* parent, const Vector3* position,
                 const Quaternion* rotation) {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        LogConsole::Error("Instantiate needs a running engine");
        return nullptr;
    }
    return runtime->Instantiate(original, parent, position, rotation);
}

}  // namespace

SceneObject* Instantiate(const SceneObject& original, Transform* parent) {
    return Run(original, parent, nullptr, nullptr);
}

SceneObject* Instantiate(const SceneObject& original, const Vector3& position, const Quaternion& rotation,
                         Transform* parent) {
    return Run(original, parent, &position, &rotation);
}

Component* InstantiateComponent(const Component& original, Transform* parent) {
    Runtime* runtime = Runtime::Current();
    if (!runtime || !original.sceneObject()) {
        LogConsole::Error("Instantiate needs a running engine and a component on an object");
        return nullptr;
    }
    // The whole object is copied, so this map is what leads from the requested component to its
    // counterpart.
    std::unordered_map<const Object*, Object*> copies;
    if (!runtime->Instantiate(*original.sceneObject(), parent, nullptr, nullptr, &copies)) {
        return nullptr;
    }
    // A component that was already destroyed or could not be created has no entry. The caller then
    // gets null, although the copied object itself stays in the scene.
    const auto it = copies.find(&original);
    return it == copies.end() ? nullptr : static_cast<Component*>(it->second);
}

// ---------------------------------------------------------------------------------------------
// The copy itself, as the runtime makes it: it reaches into the objects' insides.

namespace {

// Points every object reference inside `value` that names an original at its copy.
void RemapReferences(const ValueRef& value, const std::unordered_map<const Object*, Object*>& copies) {
    // Runs on a field just assigned from the original, so its references still name the original's
    // targets. Null references and targets outside the copied tree have no match and stay as they
    // are.
    ForEachObjectReference(value, [&](const ValueRef& reference) {
        Object* target = reference.ReferencedObject();
        if (const auto it = copies.find(target); target && it != copies.end()) {
            reference.SetReferencedObject(it->second);
        }
    });
}

// The dynamic_cast to void yields the address of the most derived object, which is what `type`,
// looked up from the dynamic type, describes; a base pointer could be offset from it. The
// const_cast lets one helper serve both the source and the target of a copy.
ValueRef Whole(const Component& component, const TypeInfo& type) {
    return ValueRef(const_cast<void*>(dynamic_cast<const void*>(&component)), type);
}

}  // namespace

// Returns a detached tree owned by the caller. `components` collects the pairs whose fields still
// have to be copied, `copies` maps originals to copies for redirecting references. A parent's
// components are listed before its children's, and that order later becomes the registration
// order.
std::unique_ptr<SceneObject> Runtime::CloneTree(
    const SceneObject& original, std::vector<std::pair<const Component*, Component*>>& components,
    std::unordered_map<const Object*, Object*>& copies) {
    std::unique_ptr<SceneObject> copy(new SceneObject(original.name()));
    copy->activeSelf_ = original.activeSelf_;
    copy->layer_ = original.layer_;
    copy->tag_ = original.tag_;
    copies[&original] = copy.get();
    for (const auto& component : original.components_) {
        if (!component->IsAlive()) {
            continue;
        }
        if (const auto* transform = dynamic_cast<const Transform*>(component.get())) {
            std::unique_ptr<Transform> clone;
            // A plain Transform skips the reflection: its three local values are copied directly
            // below, and it never enters `components`.
            if (typeid(*transform) != typeid(Transform)) {
                // A specialised transform is made through the reflection and its described fields
                // are copied with the other components' below.
                const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*transform)));
                if (type) {
                    try {
                        std::unique_ptr<Component> made = type->CreateUnique<Component>();
                        // Ownership is released only after the cast succeeds; otherwise `made`
                        // destroys the object and the plain fallback below is used.
                        if (auto* typed = dynamic_cast<Transform*>(made.get())) {
                            made.release();
                            clone.reset(typed);
                            components.emplace_back(transform, clone.get());
                        }
                    } catch (const std::exception& error) {
                        LogConsole::Error("Instantiate: " + Describe(*component) +
                                          " is copied as a plain Transform: " + error.what());
                    }
                }
            }
            // Reached for plain transforms, and for specialised ones that are unregistered or
            // could not be created. The copy thus still gets a transform, which Instantiate relies
            // on when it places the root.
            if (!clone) {
                clone = std::make_unique<Transform>();
            }
            clone->localPosition_ = transform->localPosition_;
            clone->localRotation_ = transform->localRotation_;
            clone->localScale_ = transform->localScale_;
            // The local values were written straight into the fields, so the change stamp is
            // renewed by hand.
            clone->changeStamp_.Renew();
            clone->owner_ = copy.get();
            copy->transform_ = clone.get();
            copies[transform] = clone.get();
            copy->components_.push_back(std::move(clone));
            continue;
        }
        const TypeInfo* type = TypeRegistry::Find(std::type_index(typeid(*component)));
        std::unique_ptr<Component> clone;
        try {
            if (!type) {
                throw ReflectError("its type is not registered with the reflection");
            }
            clone = type->CreateUnique<Component>();
        } catch (const std::exception& error) {
            LogConsole::Error("Instantiate: " + Describe(*component) +
                              " cannot be copied and is left out: " + error.what());
            // Skipping leaves no entry in `copies`, so a reference to this component elsewhere in
            // the tree keeps pointing at the original.
            continue;
        }
        // Of the lifecycle flags only `enabled_` is carried over. The others keep their initial
        // values, so the copy goes through its own Awake and Start even if the original already
        // has.
        if (auto* behaviour = dynamic_cast<Behaviour*>(clone.get())) {
            behaviour->enabled_ = static_cast<const Behaviour&>(*component).enabled_;
        }
        clone->owner_ = copy.get();
        copies[component.get()] = clone.get();
        components.emplace_back(component.get(), clone.get());
        copy->components_.push_back(std::move(clone));
    }
    for (const auto& child : original.children_) {
        if (child->IsAlive()) {
            std::unique_ptr<SceneObject> childCopy = CloneTree(*child, components, copies);
            childCopy->parent_ = copy.get();
            copy->children_.push_back(std::move(childCopy));
        }
    }
    return copy;
}

SceneObject* Runtime::Instantiate(const SceneObject& original, Transform* parent, const Vector3* position,
                                  const Quaternion* rotation,
                                  std::unordered_map<const Object*, Object*>* copiesOut) {
    if (!original.IsAlive()) {
        LogConsole::Error("Instantiate: the original was destroyed");
        return nullptr;
    }
    // A destroyed parent counts as no parent: the copy goes to the root of the active scene.
    if (parent && !parent->IsAlive()) {
        parent = nullptr;
    }
    std::unordered_map<const Object*, Object*> localCopies;
    auto& copies = copiesOut ? *copiesOut : localCopies;
    std::vector<std::pair<const Component*, Component*>> components;
    std::unique_ptr<SceneObject> root = CloneTree(original, components, copies);
    // Only the root is renamed: "Door" becomes "Door(Clone)", while its children keep their names.
    root->SetName(original.name() + "(Clone)");

    // Fields are copied only once every copy exists, so references can be pointed at the copies.
    for (const auto& [from, to] : components) {
        // The lookup cannot give null here, since CloneTree lists a pair only after finding this
        // same type registered and creating the copy from it.
        const TypeInfo& type = *TypeRegistry::Find(std::type_index(typeid(*from)));
        const ValueRef source = Whole(*from, type);
        const ValueRef target = Whole(*to, type);
        for (const FieldInfo* field : type.Fields()) {
            if (!IsSerializedField(*field)) {
                continue;
            }
            // The try block covers a single field, so one that fails is logged and the remaining
            // fields are still copied.
            try {
                field->Ref(target).Assign(field->Ref(source));
                RemapReferences(field->Ref(target), copies);
            } catch (const std::exception& error) {
                LogConsole::Error("Instantiate: field '" + field->Name() + "' of " + Describe(*from) +
                                  " was not copied: " + error.what());
            }
        }
    }

    // Into the scene, asleep; then the whole copy wakes at once.
    const bool wantActive = root->activeSelf_;
    // With the root inactive, nothing below it is active in the hierarchy while the tree is
    // attached and placed. The wanted flag is kept aside, so a copy of an inactive original stays
    // inactive at the end.
    root->activeSelf_ = false;
    // Taken before `root` is moved into the list that will own it.
    SceneObject* copy = root.get();
    Transform* transform = copy->transform_;
    SceneObject* parentObject = parent ? parent->sceneObject() : nullptr;
    if (parentObject) {
        copy->parent_ = parentObject;
        parentObject->children_.push_back(std::move(root));
        AssignScene(*copy, parentObject->scene_);
    } else {
        activeScene_->roots_.push_back(std::move(root));
        AssignScene(*copy, activeScene_.get());
        // Without a parent the copy stands where the original stands in the world.
        transform->SetPosition(original.transform()->position());
        transform->SetRotation(original.transform()->rotation());
    }
    // World values, so they are applied after the parent link is set and override the placement
    // chosen above.
    if (position) {
        transform->SetPosition(*position);
    }
    if (rotation) {
        transform->SetRotation(*rotation);
    }
    // Reaches only specialised transforms, as plain ones are not in `components`. It runs after
    // the fields are copied and the root is placed.
    for (const auto& [from, to] : components) {
        if (auto* placed = dynamic_cast<Transform*>(to)) {
            placed->CopiedFrom(static_cast<const Transform&>(*from));
        }
    }
    // Registration waits until every field is filled and the tree belongs to a scene, and follows
    // the pair order, parents before children.
    for (const auto& [from, to] : components) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(to)) {
            RegisterBehaviour(*behaviour);
        }
    }
    copy->activeSelf_ = wantActive;
    RefreshActivity(*copy);
    return copy;
}

}  // namespace Engine
