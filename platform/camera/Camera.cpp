/*
 * Turns a camera's fields and transform into matrices, point conversions and rays, and finds the
 * running cameras of the current Runtime. Matrices, world/viewport conversions and rays take their
 * numbers from Checked(), which swaps unusable settings for defaults and logs them, while
 * pixelRect() supplies the screen area and the aspect. Viewport space is the middle step: world to
 * screen passes through it, and so does the way back. Enabling and disabling keep the render
 * registry's list current, but main() and allCameras() walk the scene objects instead of reading
 * it.
 */
#include "platform/camera/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/camera/RenderRegistry.h"
#include "platform/input/Screen.h"
#include "platform/log/LogConsole.h"
#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

ENGINE_REFLECT_DEFINE(Engine::CameraClearFlags);
ENGINE_REFLECT_DEFINE(Engine::Camera);

namespace Engine {

namespace {

// Fallbacks for Checked(); the camera's own fields keep their values.
constexpr float kDefaultFieldOfView = 60.0f;
constexpr float kDefaultNear = 0.3f;
constexpr float kDefaultFar = 1000.0f;
constexpr float kDefaultSize = 5.0f;

// Points on the camera's own plane have no projection; a sliver in front keeps the numbers finite.
float SafeDepth(float z) {
    constexpr float kMinimum = 1e-6f;
    if (std::fabs(z) >= kMinimum) {
        return z;
    }
    // The sign is kept, so a point just behind the camera stays behind: -1e-9 becomes -1e-6. Zero
    // and NaN both come out as +1e-6.
    return z < 0 ? -kMinimum : kMinimum;
}

}  // namespace

// Gives the first active, enabled camera on an object with the main tag, or null when there is
// none or no Runtime is current. The callback cannot end the walk, so once `found` is set the
// remaining visits return at once.
Camera* Camera::main() {
    Runtime* runtime = Runtime::Current();
    if (!runtime) {
        return nullptr;
    }
    Camera* found = nullptr;
    runtime->ForEachObject(false, [&found](SceneObject& object) {
        // Most objects hold no camera: asking for one is cheap, listing them allocates.
        if (found || !object.CompareTag(kMainCameraTag) || !object.GetComponent<Camera>()) {
            return;
        }
        // An object may hold several cameras; a disabled one is passed over for the next.
        for (Camera* camera : object.GetComponents<Camera>()) {
            if (camera->isActiveAndEnabled()) {
                found = camera;
                return;
            }
        }
    });
    return found;
}

// Running cameras are listed in the render registry, so the renderer finds them each frame without
// walking the scene.
void Camera::OnEnable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Add(registry->cameras, this);
    }
}

void Camera::OnDisable() {
    if (auto* registry = RenderRegistry::Current()) {
        RenderRegistry::Remove(registry->cameras, this);
    }
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras;
    if (Runtime* runtime = Runtime::Current()) {
        runtime->ForEachObject(false, [&cameras](SceneObject& object) {
            // The renderer asks every frame and most objects hold no camera: asking for one is cheap,
            // listing them allocates.
            if (!object.GetComponent<Camera>()) {
                return;
            }
            for (Camera* camera : object.GetComponents<Camera>()) {
                if (camera->isActiveAndEnabled()) {
                    cameras.push_back(camera);
                }
            }
        });
    }
    return cameras;
}

// Clamps the edges, not the size, so a rect hanging off the screen is cut at the border: edges at
// 0.5 and 1.5 on a screen 800 wide give x 400 and width 400.
Rect Camera::pixelRect() const {
    const float width = static_cast<float>(Screen::width());
    const float height = static_cast<float>(Screen::height());
    // std::clamp lets NaN through, hence the finite test first; an infinite edge becomes 0 as
    // well, not 1.
    const auto unit = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    const float xMin = unit(rect.xMin());
    const float yMin = unit(rect.yMin());
    const float xMax = unit(rect.xMax());
    const float yMax = unit(rect.yMax());
    return Rect(xMin * width, yMin * height, std::max(0.0f, xMax - xMin) * width,
                std::max(0.0f, yMax - yMin) * height);
}

// An empty view counts as square, which spares the projection a division by zero.
float Camera::aspect() const {
    const Rect pixels = pixelRect();
    return pixels.width > 0 && pixels.height > 0 ? pixels.width / pixels.height : 1.0f;
}

// Starts from the camera's own settings and replaces only the group that fails, so a bad field of
// view leaves the clip planes alone.
Camera::Projection Camera::Checked() const {
    Projection projection{fieldOfView, nearClipPlane, farClipPlane, orthographicSize, aspect()};
    std::string problems;
    // Written as a negated range because every comparison with NaN is false: this way NaN fails
    // the check too.
    if (!(fieldOfView > 0 && fieldOfView < 180)) {
        problems += " field of view " + std::to_string(fieldOfView) + " (must be between 0 and 180);";
        projection.fieldOfView = kDefaultFieldOfView;
    }
    // Near needs no finite test of its own, being below a finite far. The planes are replaced as a
    // pair: near 5 with far 2 becomes 0.3 and 1000, since one default beside one custom value
    // could still be out of order.
    if (!(nearClipPlane > 0 && std::isfinite(farClipPlane) && nearClipPlane < farClipPlane)) {
        problems += " clip planes " + std::to_string(nearClipPlane) + ".." + std::to_string(farClipPlane) +
                    " (need 0 < near < far);";
        projection.nearPlane = kDefaultNear;
        projection.farPlane = kDefaultFar;
    }
    if (orthographic && !(orthographicSize > 0 && std::isfinite(orthographicSize))) {
        problems += " orthographic size " + std::to_string(orthographicSize) + " (must be positive);";
        projection.size = kDefaultSize;
    }
    // Only reported: aspect() has already fallen back to 1.
    if (!(pixelRect().width > 0 && pixelRect().height > 0)) {
        problems += " an empty view rect;";
    }
    if (!problems.empty()) {
        // The matrices and conversions may run many times a frame, so a message goes out only when
        // these values differ from those last reported.
        const float key[5] = {fieldOfView, nearClipPlane, farClipPlane, orthographicSize,
                              rect.width * 7919.0f + rect.height};
        if (!std::equal(std::begin(key), std::end(key), std::begin(reported_))) {
            std::copy(std::begin(key), std::end(key), std::begin(reported_));
            const SceneObject* object = sceneObject();
            LogConsole::Error("Camera on '" + (object ? object->name() : std::string("(detached)")) +
                              "': unusable" + problems + " defaults used instead");
        }
    }
    return projection;
}

// Built with unit scale, so scaling the camera's object does not stretch the view.
Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform* view = transform();
    return Matrix4x4::TRS(view->position(), view->rotation(), Vector3::one).inverse();
}

Matrix4x4 Camera::projectionMatrix() const {
    const Projection p = Checked();
    if (orthographic) {
        return Matrix4x4::Ortho(-p.size * p.aspect, p.size * p.aspect, -p.size, p.size, p.nearPlane,
                                p.farPlane);
    }
    return Matrix4x4::Perspective(p.fieldOfView, p.aspect, p.nearPlane, p.farPlane);
}

// Moves the point into the camera's axes, then divides by half the view's extent at that depth.
// With a 90 degree field of view and aspect 1, local (5, 0, 10) has half extents of 10 and gives
// (0.75, 0.5, 10). Behind a perspective camera the extents turn negative and mirror x and y, so
// callers need the sign of z.
Vector3 Camera::WorldToViewportPoint(const Vector3& position) const {
    const Projection p = Checked();
    const Transform* view = transform();
    const Vector3 local = Quaternion::Inverse(view->rotation()) * (position - view->position());
    float halfWidth = p.size * p.aspect;
    float halfHeight = p.size;
    if (!orthographic) {
        // Only the divisor is adjusted; the returned z is the true depth.
        const float depth = SafeDepth(local.z);
        halfHeight = std::tan(p.fieldOfView * 0.5f * Mathf::Deg2Rad) * depth;
        halfWidth = halfHeight * p.aspect;
    }
    return Vector3(0.5f + 0.5f * local.x / halfWidth, 0.5f + 0.5f * local.y / halfHeight, local.z);
}

// Reverses WorldToViewportPoint, reading z as the distance in front of the camera: (0.75, 0.5, 10)
// leads back to local (5, 0, 10) in the example there. At z = 0 a perspective view has no extent,
// so every x and y lands on the camera's position.
Vector3 Camera::ViewportToWorldPoint(const Vector3& position) const {
    const Projection p = Checked();
    const Transform* view = transform();
    float halfWidth = p.size * p.aspect;
    float halfHeight = p.size;
    if (!orthographic) {
        halfHeight = std::tan(p.fieldOfView * 0.5f * Mathf::Deg2Rad) * position.z;
        halfWidth = halfHeight * p.aspect;
    }
    const Vector3 local((2.0f * position.x - 1.0f) * halfWidth, (2.0f * position.y - 1.0f) * halfHeight,
                        position.z);
    return view->position() + view->rotation() * local;
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& position) const {
    const Rect pixels = pixelRect();
    // An empty view divides by 1 instead of 0, keeping the result finite.
    const float width = pixels.width > 0 ? pixels.width : 1.0f;
    const float height = pixels.height > 0 ? pixels.height : 1.0f;
    return Vector3((position.x - pixels.x) / width, (position.y - pixels.y) / height, position.z);
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& position) const {
    const Rect pixels = pixelRect();
    return Vector3(pixels.x + position.x * pixels.width, pixels.y + position.y * pixels.height, position.z);
}

Vector3 Camera::WorldToScreenPoint(const Vector3& position) const {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& position) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

// The ray starts on the near plane, and the z passed in is ignored. Orthographic rays all run
// along the camera's forward; perspective ones spread, so their direction is taken from a second
// point one unit deeper at the same viewport position.
Ray Camera::ViewportPointToRay(const Vector3& position) const {
    const Projection p = Checked();
    const Vector3 nearPoint = ViewportToWorldPoint(Vector3(position.x, position.y, p.nearPlane));
    if (orthographic) {
        return Ray(nearPoint, transform()->forward());
    }
    const Vector3 fartherPoint = ViewportToWorldPoint(Vector3(position.x, position.y, p.nearPlane + 1.0f));
    return Ray(nearPoint, fartherPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& position) const {
    return ViewportPointToRay(ScreenToViewportPoint(position));
}

}  // namespace Engine
