/*
 * Forwards the static queries and settings to the running engine's physics world, which is looked
 * up again on each call. Without a world a ray misses, a list is empty and gravity reads as zero.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace Engine {

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    // Without a world the && stops before the call, so `hit` keeps the caller's value.
    return world && world->Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask) {
    // The hit is found in full and then dropped, so this overload costs as much as the others.
    RaycastHit hit;
    return Raycast(ray, hit, maxDistance, layerMask);
}

bool Physics::Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance,
                      int layerMask) {
    return Raycast(Ray(origin, direction), hit, maxDistance, layerMask);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask) {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->RaycastAll(ray, maxDistance, layerMask) : std::vector<RaycastHit>{};
}

Vector3 Physics::gravity() {
    PhysicsWorld* world = PhysicsWorld::Current();
    return world ? world->gravity() : Vector3::zero;
}

void Physics::SetGravity(const Vector3& gravity) {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->SetGravity(gravity);
    }
}

}  // namespace Engine
