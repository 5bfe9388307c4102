#pragma once

#include "platform/math/Matrix4x4.h"
#include "platform/math/Vector3.h"

namespace Oskel {

/// Operations that write rotation and translation matrices in place. Angles are in radians.
///
/// Two layouts meet here, as in the code they were written for: `Rotation` is laid out for column
/// vectors (M * v, the engine's own convention), while `XRotation`, `YRotation`, `ZRotation`,
/// `Translation` and `GetLoc` are laid out for row vectors (v * M): the sines sit transposed and
/// the translation lives in row 3. Mix them only with that in mind. Only `YRotation` and the two
/// builders reset the other elements; `XRotation` and `ZRotation` write just their four.
class MatrixExtensions {
public:
    MatrixExtensions() = delete;

    /// p becomes the rotation by `angle` about the direction of `vecDir` (column vectors).
    static void Rotation(Engine::Matrix4x4& p, const Engine::Vector3& vecDir, float angle);
    /// p becomes the identity with (loc.x, loc.y, loc.z, 1) in row 3.
    static void Translation(Engine::Matrix4x4& p, const Engine::Vector3& loc);
    /// Rows 0 to 2 become the identity's; row 3 keeps what it holds (a translation survives).
    static void MakeIdent(Engine::Matrix4x4& p);
    /// Row 3, columns 0 to 2: the translation Translation wrote.
    static Engine::Vector3 GetLoc(const Engine::Matrix4x4& p);
    /// Writes (1,1) = c, (1,2) = s, (2,1) = -s, (2,2) = c; nothing else.
    static void XRotation(Engine::Matrix4x4& p, float theta);
    /// p becomes the identity, then (0,0) = c, (0,2) = -s, (2,0) = s, (2,2) = c.
    static void YRotation(Engine::Matrix4x4& p, float theta);
    /// Writes (0,0) = c, (0,1) = s, (1,0) = -s, (1,1) = c; nothing else.
    static void ZRotation(Engine::Matrix4x4& p, float theta);
    /// Does nothing: kept with its name for code written against the toolbox.
    static void GetRotationRadian(const Engine::Matrix4x4& p, const Engine::Vector3& vRotationAngle);
};

}  // namespace Oskel
