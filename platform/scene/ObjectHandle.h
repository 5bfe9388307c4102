#pragma once

#include <memory>

namespace Engine {

class Object;

/// The shared slot behind every weak reference to one object: the object clears it when it is
/// destroyed, so a reference checks liveness with one load.
struct ObjectHandle {
    Object* object = nullptr;
};

using ObjectHandlePtr = std::shared_ptr<ObjectHandle>;

}  // namespace Engine
