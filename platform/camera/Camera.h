#pragma once

#include <vector>

#include "platform/camera/CameraClearFlags.h"
#include "platform/math/Color.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

/// A view into the scene: where it looks from (its transform: forward is +z, up is +y, scale
/// ignored), how it projects (perspective with a vertical field of view, or orthographic with a
/// half-height) and where on the screen it draws (`rect`, in viewport units: 0..1 of the screen).
///
/// The conversions live here, not in the renderer, so picking works headless:
/// - screen points are pixels with the origin at the bottom left of the screen; z is the distance
///   in front of the camera along its forward axis (world units);
/// - viewport points are 0..1 across the camera's rect, with the same z.
/// Settings the projection cannot use (field of view outside (0, 180), near not in (0, far),
/// non-positive orthographic size, an empty rect) are reported in the log and the defaults are
/// used in their place.
class Camera : public Behaviour {
public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    /// Degrees, vertical.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    /// Half the view's height in world units, when orthographic.
    float orthographicSize = 5.0f;
    Rect rect{0.0f, 0.0f, 1.0f, 1.0f};
    /// Drawing order among cameras: lower first.
    float depth = 0.0f;
    CameraClearFlags clearFlags = CameraClearFlags::SolidColor;
    Color backgroundColor{0.19f, 0.3f, 0.47f, 1.0f};
    /// Bit n set: objects on layer n are drawn. All layers by default.
    int cullingMask = -1;

    /// The first running camera tagged "MainCamera" in hierarchy order, or null.
    static Camera* main();
    /// Every running camera, in hierarchy order.
    static std::vector<Camera*> allCameras();

    /// The part of the screen the camera draws on, in pixels.
    Rect pixelRect() const;
    float pixelWidth() const { return pixelRect().width; }
    float pixelHeight() const { return pixelRect().height; }
    /// Width over height of the pixel rect.
    float aspect() const;

    /// World to view space (+z forward), without the transform's scale.
    Matrix4x4 worldToCameraMatrix() const;
    /// View space to clip space (OpenGL depth range -1..1).
    Matrix4x4 projectionMatrix() const;

    Vector3 WorldToScreenPoint(const Vector3& position) const;
    Vector3 ScreenToWorldPoint(const Vector3& position) const;
    Vector3 WorldToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToWorldPoint(const Vector3& position) const;
    Vector3 ScreenToViewportPoint(const Vector3& position) const;
    Vector3 ViewportToScreenPoint(const Vector3& position) const;
    /// A ray from the near plane through the screen point (x, y; z is ignored).
    Ray ScreenPointToRay(const Vector3& position) const;
    Ray ViewportPointToRay(const Vector3& position) const;

private:
    void OnEnable() override;
    void OnDisable() override;

    struct Projection {
        float fieldOfView;
        float nearPlane;
        float farPlane;
        float size;
        float aspect;
    };
    /// The settings as the maths can use them (invalid ones logged and replaced).
    Projection Checked() const;

    /// The last invalid settings reported, so a bad value is logged once, not every frame.
    mutable float reported_[5] = {0, 0, 0, 0, 0};

    BOOST_DESCRIBE_CLASS(Camera, (Behaviour),
                         (fieldOfView, nearClipPlane, farClipPlane, orthographic, orthographicSize, rect,
                          depth, clearFlags, backgroundColor, cullingMask),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::Camera);
