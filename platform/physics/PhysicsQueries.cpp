// Ray casts against every collider in the world: one hit per collider, nearest first.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/log/LogConsole.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ColliderProxy.h"
#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/scene/SceneObject.h"

namespace Engine {

using namespace PhysicsDetail;

// Answers ray queries by letting Bullet report what the ray touches, then filtering, sorting and
// thinning those reports into engine hits. RaycastAll checks the ray, syncs the colliders and runs
// rayTest; during that call AllHits::addSingleResult finds the collider behind a report, applies
// the layer mask and stores fraction and normal. Sorting has to come before the duplicate check,
// which keeps the first entry it meets for a collider. Raycast takes the front of the same list,
// so it costs as much as a full query and leaves `hit` untouched on a miss.
bool PhysicsWorld::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits = RaycastAll(ray, maxDistance, layerMask);
    if (hits.empty()) {
        return false;
    }
    hit = hits.front();
    return true;
}

namespace {

struct AllHits : btCollisionWorld::RayResultCallback {
    struct Found {
        ColliderProxy* collider;
        float fraction;
        btVector3 normal;
    };
    int layerMask;
    std::vector<Found> found;

    explicit AllHits(int layerMask) : layerMask(layerMask) {}

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override;
};

}  // namespace

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    const Vector3 direction = ray.direction();
    // A unit direction has squared length 1 and a zero one 0, so 0.5 separates them without an
    // exact comparison.
    if (!Finite(ray.origin()) || !Finite(direction) || direction.sqrMagnitude() < 0.5f) {
        LogConsole::Error("Physics: a ray cast needs a finite origin and a non-zero, finite direction");
        return hits;
    }
    if (std::isnan(maxDistance)) {
        LogConsole::Error("Physics: a ray cast's distance must be a number");
        return hits;
    }
    if (!(maxDistance > 0)) {
        return hits;
    }
    SyncTransforms();
    Impl& impl = *impl_;
    if (impl.world.getNumCollisionObjects() == 0) {
        return hits;
    }
    // Bullet wants an end point: go no further than the far side of everything in the world, so
    // an endless ray keeps its precision.
    btVector3 low;
    btVector3 high;
    impl.broadphase.getBroadphaseAabb(low, high);
    const btVector3 origin = BulletConvert::ToBt(ray.origin());
    // Distance to the centre of the bounds plus half their diagonal covers the farthest corner.
    // For bounds from -10 to 10 on each axis and an origin at x 100 that is 100 + 17.3 + 1 =
    // 118.3.
    const float reach = (origin - (low + high) * 0.5f).length() + (high - low).length() * 0.5f + 1.0f;
    const float length = std::min(maxDistance, reach);
    const btVector3 end = origin + BulletConvert::ToBt(direction) * length;

    AllHits callback(layerMask);
    impl.world.rayTest(origin, end, callback);

    // One hit per collider, its nearest.
    std::sort(callback.found.begin(), callback.found.end(), [](const auto& x, const auto& y) {
        return x.fraction != y.fraction ? x.fraction < y.fraction : x.collider->serial < y.collider->serial;
    });
    std::vector<std::uint64_t> seen;
    for (const auto& found : callback.found) {
        if (std::find(seen.begin(), seen.end(), found.collider->serial) != seen.end()) {
            continue;
        }
        seen.push_back(found.collider->serial);
        RaycastHit hit;
        // The fraction belongs to the shortened ray, so it scales by `length`, not `maxDistance`:
        // 0.25 of 118.3 is about 29.6.
        hit.distance = found.fraction * length;
        hit.point = ray.origin() + direction * hit.distance;
        hit.normal =
            BulletConvert::FromBt(found.normal.length2() > 0 ? found.normal.normalized() : found.normal);
        hit.collider = Ref<Collider>(found.collider->owner);
        hits.push_back(hit);
    }
    return hits;
}

btScalar AllHits::addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) {
    // For a compound Bullet passes the child's index in m_triangleIndex; a plain shape comes
    // without shape info.
    const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
    ColliderProxy* collider = ColliderAt(result.m_collisionObject, child);
    if (!collider) {
        return m_closestHitFraction;
    }
    const SceneObject* object = collider->owner->sceneObject();
    const int layer = object ? object->layer() : 0;
    // The range test comes first because shifting by 32 or more is undefined. The default mask has
    // bit 2 cleared, so a collider on layer 2 is skipped.
    if (layer < 0 || layer > 31 || !((static_cast<unsigned>(layerMask) >> layer) & 1u)) {
        return m_closestHitFraction;
    }
    btVector3 normal = result.m_hitNormalLocal;
    if (!normalInWorldSpace) {
        normal = result.m_collisionObject->getWorldTransform().getBasis() * normal;
    }
    found.push_back({collider, result.m_hitFraction, normal});
    // Keep the whole ray: every hit is wanted.
    m_collisionObject = result.m_collisionObject;
    return m_closestHitFraction;
}

}  // namespace Engine
