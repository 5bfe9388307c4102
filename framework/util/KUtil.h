#pragma once

#include <cstdint>

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

namespace Oskel {

/// The framework's static toolbox of small helpers.
class KUtil {
public:
    KUtil() = delete;

    /// The stage the launch link asks to start. No platform this game ships on passes one, so the
    /// answer is always 0: no stage is preselected.
    static int GetStageInUrl();

    /// Process-wide identities: the counter starts at 1000 and is incremented before each use, so
    /// the first is 1001. Main thread only (not protected against concurrent callers).
    static std::int64_t CreateUniqueId();
    /// `startIndex` plus the next identity.
    static std::int64_t CreateUniqueId(std::int64_t startIndex) { return startIndex + CreateUniqueId(); }
    /// The same on a 32-bit counter of its own.
    static std::int32_t CreateUniqueId32();

    /// Local position (0, 0, 0), local rotation identity and, with `scale`, local scale (1, 1, 1).
    static void ResetTransform(Engine::Transform* tm, bool scale = true);
    /// Destroys every child's scene object, from the last to the first (at once when
    /// `destroyImmediate`, else at the end of the frame), and detaches them all, so the parent has
    /// no children from this moment on.
    static void DestroyAllChildren(Engine::Transform* parentTM, bool destroyImmediate = false);
    static void DestroyAllChildren(Engine::SceneObject* parentGO, bool destroyImmediate = false);

private:
    static inline std::int64_t s_uniqueIndex = 1000;
    static inline std::int32_t s_uniqueIndex32 = 1000;
};

}  // namespace Oskel
