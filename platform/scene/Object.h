#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/ObjectHandle.h"

namespace Engine {

using InstanceId = std::int64_t;

/// Base of every scene object, component and asset: an identity, a name and the handle that weak
/// references read. Objects are owned by the scene (scene objects, components) or by their cache
/// (assets); code elsewhere holds `Ref<T>`s, which read null once the object is destroyed.
class Object {
public:
    Object();
    explicit Object(std::string name);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    /// Unique for the life of the process, never reused.
    InstanceId GetInstanceID() const { return id_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    /// False from the moment the object is destroyed (its references already read null then),
    /// even while its memory waits for a safe point to be released.
    bool IsAlive() const { return handle_->object != nullptr; }

    const ObjectHandlePtr& Handle() const { return handle_; }

    /// Destroys `object` (a scene object with its subtree, or one component) at the end of the
    /// frame, or `delaySeconds` of scaled time later. Null or already destroyed: nothing happens.
    static void Destroy(Object* object, float delaySeconds = 0.0f);
    /// Destroys at once: hooks run now and references read null on return.
    static void DestroyImmediate(Object* object);
    /// Keeps a root scene object (or a component's root object) across scene loads.
    static void DontDestroyOnLoad(Object* object);

protected:
    /// Clears the handle: every reference reads null from here on. Called by the destroy paths.
    void MarkDestroyed() { handle_->object = nullptr; }

private:
    friend class Runtime;
    InstanceId id_;
    std::string name_;
    ObjectHandlePtr handle_;

    // Described (with no fields) so that reflected components can name the engine classes as
    // their bases, which cloning and the scene files need to create them through the registry.
    BOOST_DESCRIBE_CLASS(Object, (), (), (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Object);
