/*
 * Turns an image's rectangle, sprite and fill settings into quads or a fan for the mesh builder.
 * Populate first resolves the sprite to a texture and the part of it to show, then takes one path:
 * nine slices, a whole quad, a quad cut along one axis, or a radial fan. Cut shapes get texture
 * coordinates cut in the same proportion, so a partial fill uncovers the picture instead of
 * squeezing it.
 */
#include "platform/ui/Image.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>

#include "platform/log/LogConsole.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UIDrawList.h"

ENGINE_REFLECT_DEFINE(Engine::ImageType);
ENGINE_REFLECT_DEFINE(Engine::FillMethod);
ENGINE_REFLECT_DEFINE(Engine::Image);

namespace Engine {

namespace {

// Carries a point's relative place in `rect` over to `uv`. With x running from 0 to 200 and u from
// 0.5 to 1, x = 50 gives 0.625. A side of zero length maps to the start of `uv` instead of
// dividing by zero.
Vector2 MapUv(const Rect& rect, const Rect& uv, const Vector2& point) {
    const float u = rect.width != 0.0f ? (point.x - rect.x) / rect.width : 0.0f;
    const float v = rect.height != 0.0f ? (point.y - rect.y) / rect.height : 0.0f;
    return {uv.x + u * uv.width, uv.y + v * uv.height};
}

// The point where a ray from the centre at `angle` (radians, 0 = up, clockwise) leaves the rect.
Vector2 EdgePoint(const Rect& rect, float angle) {
    const Vector2 centre = rect.center();
    const float dx = std::sin(angle);
    const float dy = std::cos(angle);
    const float halfWidth = rect.width / 2.0f;
    const float halfHeight = rect.height / 2.0f;
    // Distances along the ray to the side edges and to the top or bottom; the nearer one is where
    // it leaves. A ray nearly parallel to a pair of edges gets a huge distance, so the other pair
    // decides. In a 200 by 100 rectangle, a ray pointing right leaves after 100.
    const float tx = std::fabs(dx) > 1e-6f ? halfWidth / std::fabs(dx) : 1e30f;
    const float ty = std::fabs(dy) > 1e-6f ? halfHeight / std::fabs(dy) : 1e30f;
    const float t = std::min(tx, ty);
    return {centre.x + dx * t, centre.y + dy * t};
}

}  // namespace

void Image::Populate(UIMeshBuilder& builder) {
    const RectTransform* rectTransform = this->rectTransform();
    if (!rectTransform) {
        return;
    }
    UITextureSource texture;
    Rect uv(0.0f, 0.0f, 1.0f, 1.0f);
    // A sprite that was never assigned is no error: the image is then drawn as a quad without a
    // texture.
    if (sprite.WasAssigned()) {
        const Sprite* picture = sprite.get();
        Texture2D* pixels = picture ? picture->texture() : nullptr;
        if (!pixels || pixels->width() <= 0 || pixels->height() <= 0) {
            // Reported once, not at each call that finds the sprite still missing.
            if (!reportedMissing_) {
                reportedMissing_ = true;
                LogConsole::Error("Image on '" + sceneObject()->name() +
                                  "': its sprite (or the sprite's texture) is gone; nothing is drawn");
            }
            return;
        }
        texture.kind = UITextureSource::Kind::Texture;
        texture.texture = pixels;
        const Rect& area = picture->rect();
        const auto w = static_cast<float>(pixels->width());
        const auto h = static_cast<float>(pixels->height());
        // Pixels become fractions of the texture: a sprite at x = 64 and 32 wide in a texture 256
        // wide gets u from 0.25 to 0.375.
        uv = Rect(area.x / w, area.y / h, area.width / w, area.height / h);
    }
    const Rect rect = rectTransform->rect();
    // A set texture means the sprite was resolved above, so it can be dereferenced here. A sliced
    // image without a texture or border falls through to the plain quad.
    if (type == ImageType::Sliced && texture.texture && sprite.get()->hasBorder()) {
        PopulateSliced(builder, texture, rect, uv, *sprite.get());
        return;
    }
    // std::clamp would let NaN through, so a value that is not finite counts as empty.
    const float amount = std::isfinite(fillAmount) ? std::clamp(fillAmount, 0.0f, 1.0f) : 0.0f;
    if (type != ImageType::Filled || amount >= 1.0f) {
        builder.AddQuad(texture, rect, uv, color);
        return;
    }
    if (amount <= 0.0f) {
        return;
    }
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        Rect part = rect;
        if (fillMethod == FillMethod::Horizontal) {
            part.width = rect.width * amount;
            // Origin 1 fills from the right or top edge, any other value from the left or bottom.
            // A quarter of a 200 wide rectangle is 50 wide and starts at 150 with origin 1.
            if (fillOrigin == 1) {
                part.x = rect.xMax() - part.width;
            }
        } else {
            part.height = rect.height * amount;
            if (fillOrigin == 1) {
                part.y = rect.yMax() - part.height;
            }
        }
        const Vector2 lo = MapUv(rect, uv, part.min());
        const Vector2 hi = MapUv(rect, uv, part.max());
        builder.AddQuad(texture, part, Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y), color);
        return;
    }
    // Radial: a fan from the centre through the rectangle's edge, adding the corners it passes.
    constexpr float kTau = 2.0f * std::numbers::pi_v<float>;
    // Quarter turns clockwise from the top: 0 top, 1 right, 2 bottom, 3 left.
    const float start = static_cast<float>(std::clamp(fillOrigin, 0, 3)) * kTau / 4.0f;
    const float sweep = amount * kTau * (fillClockwise ? 1.0f : -1.0f);
    // At most four corners lie within one turn, so fixed arrays hold the fan and a gauge that
    // stays as it is draws without allocating.
    std::array<float, 12> angles{};
    std::size_t angleCount = 0;
    angles[angleCount++] = start;
    // Clockwise from the top: top right, bottom right, bottom left, top left. In a square these
    // are 45, 135, 225 and 315 degrees.
    const float cornerAngles[4] = {
        std::atan2(rect.width, rect.height), kTau / 2.0f - std::atan2(rect.width, rect.height),
        kTau / 2.0f + std::atan2(rect.width, rect.height), kTau - std::atan2(rect.width, rect.height)};
    const float direction = fillClockwise ? 1.0f : -1.0f;
    // A sweep may run past a full turn or below zero, so each corner is tried in neighbouring
    // turns too. Half a turn clockwise from 270 degrees ends at 450 and passes 315 and 405, the
    // latter being the 45 degree corner one turn on.
    for (int turn = -2; turn <= 2; ++turn) {
        for (float corner : cornerAngles) {
            const float a = corner + static_cast<float>(turn) * kTau;
            const float along = (a - start) * direction;
            // Corners exactly at the start or end are left out, as those angles are added
            // themselves. The size test keeps a slot free for the end angle.
            if (along > 0.0f && along < std::fabs(sweep) && angleCount + 1 < angles.size()) {
                angles[angleCount++] = a;
            }
        }
    }
    // The fan needs its edge points in the order the sweep meets them, which is by falling angle
    // when counter-clockwise. The start angle stays first.
    std::sort(angles.begin() + 1, angles.begin() + static_cast<long>(angleCount),
              [&](float a, float b) { return (a - start) * direction < (b - start) * direction; });
    angles[angleCount++] = start + sweep;
    std::array<Vector2, 13> positions{};
    std::array<Vector2, 13> uvs{};
    // The centre comes first, as the fan's hub. A clockwise quarter of a square from the top has
    // four points: centre, top middle, top right corner, right middle.
    positions[0] = rect.center();
    for (std::size_t i = 0; i < angleCount; ++i) {
        positions[i + 1] = EdgePoint(rect, angles[i]);
    }
    const std::size_t pointCount = angleCount + 1;
    for (std::size_t i = 0; i < pointCount; ++i) {
        uvs[i] = MapUv(rect, uv, positions[i]);
    }
    builder.AddFan(texture, std::span<const Vector2>(positions.data(), pointCount),
                   std::span<const Vector2>(uvs.data(), pointCount), color);
}

void Image::PopulateSliced(UIMeshBuilder& builder, const UITextureSource& texture, const Rect& rect,
                           const Rect& uv, const Sprite& picture) {
    const Rect& area = picture.rect();
    const Vector4& border = picture.border();
    // A sprite pixel is one canvas unit at the usual 100 pixels per unit.
    const float unit = Sprite::kDefaultPixelsPerUnit / picture.pixelsPerUnit();
    // The border is ordered left, bottom, right, top, in sprite pixels.
    float left = border.x * unit;
    float bottom = border.y * unit;
    float right = border.z * unit;
    float top = border.w * unit;
    // A rectangle smaller than its corners shrinks them alike, so the edges meet and never cross.
    const float width = std::fabs(rect.width);
    const float height = std::fabs(rect.height);
    // Borders of 30 and 10 on a width of 20 are halved to 15 and 5.
    if (left + right > width && left + right > 0.0f) {
        const float shrink = width / (left + right);
        left *= shrink;
        right *= shrink;
    }
    if (bottom + top > height && bottom + top > 0.0f) {
        const float shrink = height / (bottom + top);
        bottom *= shrink;
        top *= shrink;
    }
    const float xs[4] = {rect.xMin(), rect.xMin() + left, rect.xMax() - right, rect.xMax()};
    const float ys[4] = {rect.yMin(), rect.yMin() + bottom, rect.yMax() - top, rect.yMax()};
    // Uses the border in sprite pixels, not the shrunken sizes, so a shrunken corner still shows
    // its whole picture, scaled down.
    const float us[4] = {uv.xMin(), uv.xMin() + uv.width * border.x / area.width,
                         uv.xMax() - uv.width * border.z / area.width, uv.xMax()};
    const float vs[4] = {uv.yMin(), uv.yMin() + uv.height * border.y / area.height,
                         uv.yMax() - uv.height * border.w / area.height, uv.yMax()};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            // Without fillCenter only the frame of eight outer parts is drawn.
            if (row == 1 && column == 1 && !fillCenter) {
                continue;
            }
            if (xs[column + 1] <= xs[column] || ys[row + 1] <= ys[row]) {
                continue;  // an edge of no width
            }
            builder.AddQuad(texture, Rect::MinMaxRect(xs[column], ys[row], xs[column + 1], ys[row + 1]),
                            Rect::MinMaxRect(us[column], vs[row], us[column + 1], vs[row + 1]), color);
        }
    }
}

}  // namespace Engine
