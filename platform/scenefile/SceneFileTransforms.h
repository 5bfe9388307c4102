#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Transform;
class TypeInfo;
class Value;
class ValueRef;

/// The part of an object node that belongs to a specialised transform, under a key of its own
/// ("rectTransform": {"anchorMin": [0, 0], ...}). A node with the key gets that transform in
/// place of its plain one (keeping its placement), then the parts given are set in the order
/// listed; the writer writes the section of every object whose transform is of the type.
struct SceneFileTransformSection {
    /// One named value of the section.
    struct Part {
        std::string name;
        const TypeInfo* type = nullptr;  ///< read and written like a field of this type
        std::function<void(Transform& transform, const ValueRef& value)> set;
        /// The value to write; empty for a part that is only ever read (one derived from others).
        std::function<Value(const Transform& transform)> get;
    };
    std::string key;
    const TypeInfo* transformType = nullptr;  ///< registered, derived from Transform
    std::vector<Part> parts;                  ///< in the order they apply and are written
};

/// The sections of the specialised transforms. Each transform registers its own at start-up
/// (RectTransform in platform/ui), so the scene files need not know which kinds there are.
/// Thread-safe.
class SceneFileTransforms {
public:
    /// Adds `section`, or replaces the one registered under the same key.
    static void Register(SceneFileTransformSection section);
    /// The section under `key`, or null.
    static std::shared_ptr<const SceneFileTransformSection> ForKey(std::string_view key);
    /// Every section, in registration order.
    static std::vector<std::shared_ptr<const SceneFileTransformSection>> All();
};

}  // namespace Engine
