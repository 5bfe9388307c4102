#pragma once

#include <vector>

#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"

namespace Engine {

/// Queries and settings of the running engine's physics world (PhysicsWorld); without a running
/// engine they log an error and find nothing.
///
/// A ray cast sees every collider of the world, triggers included, whose object's layer is in
/// `layerMask`, as the colliders stand now (transforms moved since the last step count).
/// A ray with a zero or non-finite direction is an error: logged, nothing hit.
class Physics {
public:
    static constexpr int kIgnoreRaycastLayer = 2;
    /// Every layer but "Ignore Raycast".
    static constexpr int kDefaultRaycastLayers = ~(1 << kIgnoreRaycastLayer);
    static constexpr int kAllLayers = ~0;

    /// The nearest hit within `maxDistance`.
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Ray& ray, float maxDistance = Mathf::Infinity,
                        int layerMask = kDefaultRaycastLayers);
    static bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit,
                        float maxDistance = Mathf::Infinity, int layerMask = kDefaultRaycastLayers);
    /// Every collider the ray meets within `maxDistance`, one hit each (its first), nearest first;
    /// equal distances keep the order the colliders were enabled in.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                              int layerMask = kDefaultRaycastLayers);

    static Vector3 gravity();
    static void SetGravity(const Vector3& gravity);
};

}  // namespace Engine
