/*
 * Forwards the placement accessors to the component's own transform, so nothing is cached here and
 * a read reflects the transform's current state. Local accessors work relative to the parent, the
 * others in world space. Derived classes can override them, so code that must respect a
 * component's own placement should call these rather than the transform.
 */
#include "game/board/FbBaseObject.h"

#include "platform/reflect/Reflect.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbBaseObject);

namespace Oskel::Pennyroad {

Engine::Vector3 FbBaseObject::LocalPosition() const {
    return transform()->localPosition();
}
void FbBaseObject::SetLocalPosition(const Engine::Vector3& value) {
    transform()->SetLocalPosition(value);
}
Engine::Vector3 FbBaseObject::Position() const {
    return transform()->position();
}
void FbBaseObject::SetPosition(const Engine::Vector3& value) {
    transform()->SetPosition(value);
}

float FbBaseObject::LocalRotationY() const {
    return transform()->localEulerAngles().y;
}
// The whole local rotation is replaced, not just its y part: an object at (30, 90, 0) set to 45
// ends at (0, 45, 0).
void FbBaseObject::SetLocalRotationY(float degrees) {
    transform()->SetLocalRotation(Engine::Quaternion::Euler(0, degrees, 0));
}
Engine::Quaternion FbBaseObject::LocalRotation() const {
    return transform()->localRotation();
}
void FbBaseObject::SetLocalRotation(const Engine::Quaternion& value) {
    transform()->SetLocalRotation(value);
}

float FbBaseObject::RotationY() const {
    return transform()->eulerAngles().y;
}
void FbBaseObject::SetRotationY(float degrees) {
    transform()->SetRotation(Engine::Quaternion::Euler(0, degrees, 0));
}
Engine::Quaternion FbBaseObject::Rotation() const {
    return transform()->rotation();
}
void FbBaseObject::SetRotation(const Engine::Quaternion& value) {
    transform()->SetRotation(value);
}

Engine::Vector3 FbBaseObject::ForwardDirection() const {
    return transform()->forward();
}
// The direction gives only a heading, so any earlier roll about the forward axis is not carried
// over.
void FbBaseObject::SetForwardDirection(const Engine::Vector3& direction) {
    transform()->SetRotation(Engine::Quaternion::LookRotation(direction));
}

// The inverse matrix undoes the object's own rotation, so without scaling the result is the local
// z axis, (0, 0, 1).
Engine::Vector3 FbBaseObject::LocalForwardDirection() const {
    return transform()->worldToLocalMatrix().MultiplyVector(transform()->forward());
}
// The direction is read in the parent's space, as it becomes a local rotation.
void FbBaseObject::SetLocalForwardDirection(const Engine::Vector3& direction) {
    transform()->SetLocalRotation(Engine::Quaternion::LookRotation(direction));
}

Engine::Vector3 FbBaseObject::RightDirection() const {
    return transform()->right();
}
Engine::Vector3 FbBaseObject::UpDirection() const {
    return transform()->up();
}

}  // namespace Oskel::Pennyroad
