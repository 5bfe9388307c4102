#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <typeindex>
#include <vector>

#include "framework/data/KSerialization.h"
#include "framework/util/KSceneObjectExtensions.h"
#include "framework/util/eEaseCurveType.h"
#include "platform/io/BinaryReader.h"
#include "platform/io/BinaryWriter.h"
#include "platform/math/Bounds.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Matrix4x4.h"
#include "platform/math/Plane.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Ray.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/physics/RaycastHit.h"
#include "platform/reflect/TypeInfo.h"
#include "platform/reflect/TypeRegistry.h"
#include "platform/reflect/ValueRef.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/tasks/Task.h"
#include "platform/text/FormatArg.h"

namespace Engine {
class Animator;
class BoxCollider;
class Camera;
class Canvas;
class CapsuleCollider;
class Collider;
class Material;
class Mesh;
class RectTransform;
class Renderer;
class SpriteRenderer;
class Sprite;
}  // namespace Engine

namespace Oskel {

class IDataInfoManager;
class KDataInfoManager;

/// The framework's static toolbox of small helpers: easing curves, interpolation, randomness,
/// geometry, frame counts and colour packing, identities and transform chores.
///
/// Angles are in degrees unless a name or comment says radians. Everything is single precision, so
/// the curves and constants give the same numbers wherever the toolbox runs. The random helpers
/// all draw from the engine's one shared generator (Engine::Random), so seeding it replays them.
class KUtil {
public:
    KUtil() = delete;

    // ---- Constants (single precision; the digits fix each float exactly) ----

    static constexpr float PI = 3.14159274f;
    static constexpr float HALF_PI = 1.57079637f;
    static constexpr float TWO_PI = 6.28318548f;
    static constexpr float QUARTER_PI = 0.785398185f;
    static constexpr float OVER_SIX_PI = 0.52359879f;
    /// Bounce parabola factor and segment divisor.
    static constexpr float n1 = 7.5625f;
    static constexpr float d1 = 2.75f;
    /// Back overshoot, its in-out form (c1 * 1.525) and c1 + 1.
    static constexpr float c1 = 1.70158005f;
    static constexpr float c2 = 2.59490943f;
    static constexpr float c3 = 2.70158005f;
    /// Elastic angular factors: 2 pi / 3 and 2 pi / 4.5.
    static constexpr float c4 = 2.09439516f;
    static constexpr float c5 = 1.39626348f;

    // ---- Easing ----

    /// The curve at `fRate`, clamped to [0, 1] first (NaN reads as 0). `XCustom` scales the input
    /// (u = t * X) for most curves, and the output for the plain in-power curves and in-back;
    /// `YCustom` is added to the result. The exact end values of the expo and elastic curves (0 at
    /// t = 0, 1 at t = 1) ignore Y. In-out curves pick their half on t, not u. A curve value outside
    /// the list reads as EaseInSine.
    static inline float GetEaseCurveValue(eEaseCurveType curveType, float fRate, float XCustom = 1.0f,
                                          float YCustom = 0.0f);
    /// 1 - GetEaseCurveValue with the same arguments.
    static inline float GetEaseCurveInverseValue(eEaseCurveType curveType, float fRate, float XCustom = 1.0f,
                                                 float YCustom = 0.0f);

    // ---- Interpolation ----

    /// a + (b - a) * t; t is not clamped.
    static constexpr float Lerp(float a, float b, float t) { return a + (b - a) * t; }
    /// Where `value` lies from a to b, not clamped; 0 when a == b.
    static constexpr float InverseLerp(float a, float b, float value) {
        return a == b ? 0.0f : (value - a) / (b - a);
    }
    /// sin(t) * 0.5 + 0.5, t in radians.
    static float Sin01(float t);
    /// An S-curve from 0 at t = 0 to 1 at t = 1: sin(t * PI - HALF_PI) * 0.5 + 0.5.
    static float SmoothLerp2(float t);
    /// A quarter sine from 0 at t = 0 to 1 at t = 1: sin(t * HALF_PI), t clamped to [0, 1].
    static float SmoothLerp(float t);
    /// Turns `current_angle` toward `target_angle` by aiming 45 degrees beyond it, a fraction
    /// rotation_speed * delta_time (clamped to [0, 1]) of the way; a step that would pass the target
    /// lands on it. The result is not wrapped into [0, 360): 350 toward 10 can give 370.
    static float LerpAngle(float current_angle, float target_angle, float rotation_speed, float delta_time);
    /// Steps toward the target by speed * deltaTime, landing on it when the step is longer than
    /// what is left.
    static float IncrementValueTowardTarget(float currentValue, float speed, float deltaTime,
                                            float targetValue);
    /// The vector with its length stepped toward `targetLength` (direction kept). A zero vector
    /// has no direction to keep and stays zero.
    static Engine::Vector3 IncrementVectorLengthTowardTargetLength(const Engine::Vector3& currentVector,
                                                                   float speed, float deltaTime,
                                                                   float targetLength);
    /// Component-wise product.
    static constexpr Engine::Vector3 Times(const Engine::Vector3& self, const Engine::Vector3& other) {
        return {self.x * other.x, self.y * other.y, self.z * other.z};
    }

    // ---- Randomness (Engine::Random; several draws are made in the order x, y, z) ----

    /// Uniform in [0, 1].
    static float RandomRange();
    /// `min` when the ends are equal, else uniform in [min, max], both ends included.
    static float RandomRange(float min, float max);
    /// `min` when the ends are equal, else uniform in [min, max): max itself never comes up.
    static int RandomRange(int min, int max);
    /// Fills every element, first to last, with RandomRange(min, max).
    static void RandomValues(std::span<int> recordTime, int min, int max);
    /// True with `rate` percent: a uniform integer in [0, 100) below rate.
    static bool RandomRate(int rate);
    /// True when a uniform draw in [0, 1] is below `rate`.
    static bool RandomRate(float rate);
    /// ((R - 0.5) * size.x, (R - 0.5) * size.y, (R - 0.5) * size.z).
    static Engine::Vector3 RandomVector3(const Engine::Vector3& size);
    static Engine::Vector3 RandomVector3(float size);
    /// ((R - 0.5) * size_x, 0, (R - 0.5) * size_z), made unit length when `normalize` (zero when too
    /// short to have a direction).
    static Engine::Vector3 RandomVectorXZ(float size_x, float size_z, bool normalize);
    static Engine::Vector3 RandomVectorXZ(float size, bool normalize);
    /// center + RandomVector3(size).
    static Engine::Vector3 RandomRange(const Engine::Vector3& center, const Engine::Vector3& size);
    /// center + RandomVectorXZ(size_x, size_z, false).
    static Engine::Vector3 RandomRange(const Engine::Vector3& center, float size_x, float size_z);
    /// center + RandomVector3(size): a 3-D offset despite the name, like RandomRange(center, size).
    static Engine::Vector3 RandomVectorXZ(const Engine::Vector3& center, const Engine::Vector3& size);
    static Engine::Vector3 RandomVectorXZ(const Engine::Vector3& center, float size_x, float size_z);
    static Engine::Vector3 RandomVectorXZ(const Engine::Vector3& center, float size);
    /// A point of the box: RandomRange(centre, size) in its local space, carried to world space by
    /// its transform. A null box gives the zero vector and draws nothing.
    static Engine::Vector3 RandomRange(const Engine::BoxCollider* box);

    // ---- Distances, directions and angles ----

    /// The distance on the ground plane (x and z).
    static float DistanceXZ(const Engine::Vector3& a, const Engine::Vector3& b);
    static float DistanceXZSquare(const Engine::Vector3& a, const Engine::Vector3& b);
    static float Distance2d(const Engine::Vector2& a, const Engine::Vector2& b);
    /// p2 - p1, normalised when asked (a vector of length 0.00001 or less becomes zero).
    static Engine::Vector3 MakeDirection(const Engine::Vector3& p1, const Engine::Vector3& p2,
                                         bool normalize);
    static Engine::Vector3 MakeDirectionXZ(const Engine::Vector3& p1, const Engine::Vector3& p2,
                                           bool normalize);
    static Engine::Vector3 MakeDirectionXZ(const Engine::Vector3& p, bool normalize);
    /// The distance from `point` to the ray's infinite line.
    static float DistanceToLine(const Engine::Ray& ray, const Engine::Vector3& point);
    /// How far the point's projection lies inside the segment p1-p2, from its nearer end; negative
    /// when the projection falls beyond an end.
    static float DistanceToLine(const Engine::Vector3& p1, const Engine::Vector3& p2,
                                const Engine::Vector3& point);
    /// True when `pos` lies in front of the view (along its world forward axis). False for no view.
    static bool InFront(const Engine::Transform* view, const Engine::Vector3& pos);
    /// The unsigned angle between the vectors, 0 to 180; 0 when the product of their lengths is
    /// below 1e-15.
    static float Angle(const Engine::Vector3& from, const Engine::Vector3& to);
    /// Angle(unitDit, (1, 0, 0)).
    static float Angle(const Engine::Vector3& unitDit);
    /// The roll (Euler z, in [0, 360)) of the shortest rotation turning up onto to - from.
    static float Angle360(const Engine::Vector3& from, const Engine::Vector3& to);
    /// Forward turned by the Euler angles (pitch, yaw, 0).
    static Engine::Vector3 AngleToDirection(float yaw, float pitch);
    static Engine::Vector3 AngleToDirection(float yaw);
    /// (yaw, pitch) of the direction of `position`: yaw clockwise from +z seen from above, in
    /// [0, 360); pitch 0 straight up, 90 level, 180 straight down.
    static Engine::Vector2 VectorToEuler(const Engine::Vector3& position);
    /// One step only: +360 if below -360, then -360 if above 360.
    static float RestrictAngle(float angle);
    /// One step only: +360 if below -180, then -360 if above 180 (so -540 gives -180).
    static float RestrictInnerAngle(float angle);
    /// RestrictAngle, then clamped to [min, max].
    static float ClampAngle(float angle, float min, float max);
    /// `angle` kept within the window [currentAngle + firstAmount, currentAngle + secondAmount],
    /// the window's ends and the angle each moved by at most one turn to meet.
    static float RestrictAngleBetween(float currentAngle, float angle, float firstAmount, float secondAmount);
    /// The largest element above 0 other than the one at `cheak`, with its position in `index`;
    /// 0 with index 0 when there is none.
    static int GetMax(std::span<const int> array, int& index, int cheak);
    static float GetMax(std::span<const float> array, int& index, int cheak);

    // ---- Rigid transforms ----

    static Engine::Vector3 TransformPoint(const Engine::Vector3& worldPosition,
                                          const Engine::Quaternion& rotation,
                                          const Engine::Vector3& localPosition);
    static Engine::Vector3 InverseTransformPoint(const Engine::Vector3& worldPosition,
                                                 const Engine::Quaternion& rotation,
                                                 const Engine::Vector3& position);
    static Engine::Vector3 TransformDirection(const Engine::Vector3& direction,
                                              const Engine::Quaternion& rotation);
    static Engine::Vector3 InverseTransformDirection(const Engine::Vector3& direction,
                                                     const Engine::Quaternion& rotation);
    static Engine::Quaternion TransformQuaternion(const Engine::Quaternion& worldRotation,
                                                  const Engine::Quaternion& rotation);
    static Engine::Quaternion InverseTransformQuaternion(const Engine::Quaternion& worldRotation,
                                                         const Engine::Quaternion& rotation);
    /// The look rotation with column 2 as forward and column 1 as the up hint.
    static Engine::Quaternion QuaternionFromMatrix(const Engine::Matrix4x4& matrix);
    /// Rows 0 to 2 of column 3.
    static Engine::Vector3 PositionFromMatrix(const Engine::Matrix4x4& matrix);
    /// The three components equal within 0.00001.
    static bool IsUniform(const Engine::Vector3& scale);

    // ---- Colliders (scales are the transform's world scale) ----

    /// The capsule's axis: (0, 1, 0) for 1, (0, 0, 1) for 2, (1, 0, 0) otherwise.
    static Engine::Vector3 CapsuleColliderDirection(const Engine::CapsuleCollider* capsuleCollider);
    /// The world scale along the capsule's axis.
    static float CapsuleColliderHeightMultiplier(const Engine::CapsuleCollider* capsuleCollider);
    /// A capsule: the larger world scale across its axis; any other collider: the largest of three.
    static float ColliderRadiusMultiplier(const Engine::Collider* collider);
    /// The world centres of the capsule's two end hemispheres, placed at `position`, `rotation`.
    static void CapsuleColliderEndCaps(const Engine::CapsuleCollider* capsuleCollider,
                                       const Engine::Vector3& position, const Engine::Quaternion& rotation,
                                       Engine::Vector3& firstEndCap, Engine::Vector3& secondEndCap);
    static void CapsuleColliderEndCaps(float height, float radius, const Engine::Vector3& center,
                                       const Engine::Vector3& direction, const Engine::Vector3& position,
                                       const Engine::Quaternion& rotation, Engine::Vector3& firstEndCap,
                                       Engine::Vector3& secondEndCap);
    /// For a sphere or capsule: true when `point`, seen from the collider's world centre in the
    /// axes of `transform`, lies no higher than 0.001. Any other collider (or none) has no centre
    /// this test knows how to use, and answers false.
    static bool IsUnderCollider(const Engine::Transform* transform, const Engine::Collider* collider,
                                const Engine::Vector3& point);
    /// Whether two moving spheres touch: true at once (t = 0) when they already overlap, else when
    /// they approach and meet, with `t` the time of first contact in the velocities' units. `t` is
    /// written only when the answer is true.
    static bool SphereCollisionDetect(const Engine::Vector3& v1, const Engine::Vector3& p1, float r1,
                                      const Engine::Vector3& v2, const Engine::Vector3& p2, float r2,
                                      float& t);

    // ---- Frames and colours ----

    /// Seconds at 30 frames a second.
    static float FrameToTime(int frame) { return static_cast<float>(frame) / 30.0f; }
    static float FrameToTime(int frame, float frameRate) { return static_cast<float>(frame) / frameRate; }
    /// time * 30 truncated toward zero; beyond the int range it saturates, NaN gives 0.
    static int TimeToFrame(float time);
    static int TimeToFrame(float time, float frameRate);
    static constexpr bool InRangeFrame(int start, int end, int frame) {
        return start <= frame && frame <= end;
    }
    /// 0xRRGGBB to an opaque colour.
    static Engine::Color IntToColor(int c);
    static Engine::Color32 IntToColor32(int c);
    /// The colour packed as 0xRRGGBB (alpha dropped): the inverse of IntToColor32.
    static int ColorToInt(const Engine::Color32& c);
    /// The same after the engine's conversion to 32-bit (channels clamped, times 255, rounded).
    static int ColorToInt(const Engine::Color& c);

    // ---- Identities and transforms ----

    /// The stage the launch link asks to start. No platform this game ships on passes one, so the
    /// answer is always 0: no stage is preselected.
    static int GetStageInUrl();

    /// Process-wide identities: the counter starts at 1000 and is incremented before each use, so
    /// the first is 1001. Atomic: file and web work on workers may ask for identities too.
    static std::int64_t CreateUniqueId();
    /// `startIndex` plus the next identity.
    static std::int64_t CreateUniqueId(std::int64_t startIndex) { return startIndex + CreateUniqueId(); }
    /// The same on a 32-bit counter of its own.
    static std::int32_t CreateUniqueId32();

    /// Sets the identity counter (the next identity is value + 1) and returns it.
    static std::int64_t SetUniqueIndex(int value);

    /// `log` formatted with `args` (composite format, "{0}"), one line to the standard output.
    /// A malformed format raises Engine::FormatError: give outside text as an argument.
    static void WriteLog(std::string_view log, std::initializer_list<Engine::FormatArg> args = {});
    /// "{text}(x, y, z)" with one decimal each, one line to the standard output.
    static void Log(std::string_view text, const Engine::Vector3& savePosition);

    // ---- Text, numbers and arrays ----

    /// Splits `firststring` at every space (empty pieces kept). When `count` is 1 … the number of
    /// pieces, `value` becomes piece `count` parsed (0 when it is no number); otherwise `value`
    /// stays. False only when there are no pieces (empty text).
    static bool Sscanf(std::string_view firststring, int count, std::int32_t& value);
    static bool Sscanf(std::string_view firststring, int count, float& value);
    static void Sscanf(std::string_view firststring, int count, std::int64_t& value);
    /// Polynomial hash over the text's UTF-16 units u: hash = (hash + (u - 96) * power) % p,
    /// power = power * 31 % p, p = 1,000,000,009, in 32-bit arithmetic that wraps, with the
    /// remainder taking the dividend's sign (so the result can be negative). Computed in unsigned
    /// arithmetic, where wrapping is defined. Malformed UTF-8 counts as U+FFFD.
    static std::int32_t StringHash(std::string_view str);
    /// Sets the first `count` elements to `value` (all of them without a count). A count past the
    /// array raises std::out_of_range with nothing changed; a negative one changes nothing.
    static void Memset(std::span<std::int32_t> target, std::int32_t value);
    static void Memset(std::span<std::int32_t> target, std::int32_t value, int count);
    /// Splits at `sp`: fewer than three pieces give false (`v` unchanged); otherwise x, y, z are the
    /// first three pieces as floats (0 for one that is no number) and true.
    static bool TryParse(std::string_view str, Engine::Vector3& v, char sp);

    // ---- Types (Engine::TypeRegistry, which is the lookup cache and safe from any thread) ----

    /// The type of that name (qualified, then simple); null for an unknown name. An empty name
    /// also logs the error "[ERROR] type_name is null.".
    static const Engine::TypeInfo* GetType(std::string_view type_name);
    static const Engine::TypeInfo* StringToType(std::string_view type_name) { return GetType(type_name); }
    /// The same lookup without the empty-name line; the registry is the cache the original
    /// assembly walks needed, so these all agree.
    static const Engine::TypeInfo* OldGetType(std::string_view typeName);
    static const Engine::TypeInfo* FindType(std::string_view typeName) { return OldGetType(typeName); }
    static const Engine::TypeInfo* NameToType(std::string_view typeName) { return OldGetType(typeName); }
    static const Engine::TypeInfo* FindTypeByName(std::string_view typeName) { return OldGetType(typeName); }
    static const Engine::TypeInfo* GetGlobalType(std::string_view name) { return OldGetType(name); }
    /// The element type of a vector, array, optional or pointer, the value type of a map; null
    /// for other types.
    static const Engine::TypeInfo* GetCollectionType(const Engine::TypeInfo& type);
    /// A copy made by reflection: a primitive, enumeration or string as it is; a vector or array
    /// with each element cloned; a map with its keys as they are and each value cloned; a
    /// record default-made with each field copied as it is (a shared pointer in a field still
    /// points at the same object); an empty Value for anything else (engine references, opaque
    /// types) and for an empty reference.
    static Engine::Value CloneProcedure(const Engine::ValueRef& obj);
    /// Copies `obj` into `copiedObject`: for vectors and arrays element i becomes the clone of
    /// obj's element i (std::out_of_range, nothing changed, when copiedObject is shorter); for a
    /// record whose type is obj's or derives from it, each field of obj's type becomes the clone
    /// of obj's value. Nothing for an empty obj or a primitive, enumeration or string target.
    static void DataCopy(const Engine::ValueRef& copiedObject, const Engine::ValueRef& obj);

    /// The type's qualified name; the framework's variants of the engine's four basic scene types
    /// (scene object, behaviour, component, transform) print as the engine's.
    static std::string TypeToString(const Engine::TypeInfo& type);
    /// The registered type of the same qualified name (the type itself, when registered).
    static const Engine::TypeInfo* MakeGenericTypeName(const Engine::TypeInfo& type);
    /// A new default-made value of the type of the field `property_name`, looked for on `type` and
    /// then on each base in turn; empty when no level has it or its type cannot be made.
    static Engine::Value CreatePropertyInstance(const Engine::TypeInfo& type, std::string_view property_name);
    template <class K, class V>
    static std::pair<K, V> MakePair() {
        return {};
    }
    template <class K, class V>
    static std::pair<K, V> MakePair(K key, V value) {
        return {std::move(key), std::move(value)};
    }
    template <class V>
    static std::pair<std::string, V> MakePair(std::string key) {
        return {std::move(key), V{}};
    }
    template <class T>
    static void Swap(T& x, T& y) {
        std::swap(x, y);
    }

    /// True when the object's type is `parent_type` or derives from it.
    template <class Object>
    static bool IsSubclassOf(const Object& obj, const Engine::TypeInfo& parent_type) {
        const Engine::TypeInfo* type = Engine::TypeRegistry::Find(std::type_index(typeid(obj)));
        return type != nullptr && type->IsSameOrDerivedFrom(parent_type);
    }
    /// True when either type is the other or derives from it.
    static bool IsSameType(const Engine::TypeInfo& t1, const Engine::TypeInfo& t2);
    /// The member of the enumeration named exactly `str_enum`, or an empty Value.
    static Engine::Value ParseEnum(const Engine::TypeInfo& type, std::string_view str_enum);
    /// `defaultValue` for empty text or a name T does not have; else the named member.
    template <class T>
    static T ParseEnum(std::string_view str_enum, T defaultValue) {
        Engine::Value value = ParseEnum(Engine::TypeOf<T>(), str_enum);
        return value.HasValue() ? value.As<T>() : defaultValue;
    }

    // ---- Serialization shortcuts (the framework's object-graph and JSON serializers) ----

    /// The JSON text of `obj` (Engine::JsonObjectSerializer).
    static std::string ToJson(const Engine::ValueRef& obj);
    /// Reads `json` into `target`; false, with an error line, when it does not fit.
    static bool FromJson(std::string_view json, const Engine::ValueRef& target);
    template <class T>
    static std::optional<T> FromJson(std::string_view json) {
        T value{};
        return FromJson(json, Engine::ValueRef(value)) ? std::optional<T>(std::move(value)) : std::nullopt;
    }
    /// Writes `graph` to `filename` with the object-graph serializer. The bytes are made in memory
    /// and the file replaced atomically, so a failure keeps the old file. False when the file
    /// cannot be written; serializer errors are raised (nothing written).
    static bool SerializeBinary(const std::string& filename, const Engine::ValueRef& graph);
    /// The graph in `filename` as a T; nothing when the file does not exist. Damaged bytes raise
    /// Engine::BinaryFormatError.
    template <class T>
    static std::optional<T> DeserializeBinary(const std::string& filename) {
        std::optional<std::vector<std::uint8_t>> bytes = ReadFileIfExists(filename);
        if (!bytes) {
            return std::nullopt;
        }
        return DeserializeBinary<T>(std::span<const std::uint8_t>(*bytes));
    }
    template <class T>
    static T DeserializeBinary(std::span<const std::uint8_t> data);
    /// Hands `fun` an empty memory stream and gives exactly the bytes it wrote.
    static std::vector<std::uint8_t> MakeSerializableStream(const std::function<void(std::ostream&)>& fun);
    /// The same with a binary writer.
    static std::vector<std::uint8_t> MakeSerializableWriter(
        const std::function<void(Engine::BinaryWriter&)>& fun);
    /// Hands `fun` a memory stream, or a binary reader, over `buffer`.
    static void MakeDeserializableStream(std::span<const std::uint8_t> buffer,
                                         const std::function<void(std::istream&)>& fun);
    static void MakeDeserializableReader(std::span<const std::uint8_t> buffer,
                                         const std::function<void(Engine::BinaryReader&)>& fun);

    // ---- Files, folders and INI files ----

    /// The parent folder of the application data folder, then `filename` (desktop and Linux; the
    /// game ships on no platform with a Documents folder of its own).
    static std::string pathForDocumentsFile(const std::string& filename);
    static std::string CurrentDirectory();
    static void SetCurrentDirectory(const std::string& folder);
    static void CreateFolder(const std::string& folder);
    static bool ExistsFolder(const std::string& folder);
    /// Removes the folder when present (with its contents when `recursive`, else only when it is
    /// empty). A symlink is removed as a link: what it points to is never touched.
    static void DeleteFolder(const std::string& folder, bool recursive);
    static std::string GetFolderName(const std::string& fullname);
    static std::string CombinePath(std::span<const std::string> paths);
    /// Copies every file of the source folder into the destination (made when missing),
    /// overwriting; with `copySubDirs` the subfolders too. Symlinks to folders are not followed
    /// (a copy must not leave the tree or loop). A missing source raises DirectoryNotFoundError
    /// "Source directory does not exist or could not be found: " and the path.
    static void DirectoryCopy(const std::string& sourceDirName, const std::string& destDirName,
                              bool copySubDirs);
    static void WriteAllText(const std::string& filename, std::string_view text);
    static std::string ReadAllText(const std::string& filename);
    /// One value of a small INI file ("[section]" lines, then "key=value" lines). The file is
    /// replaced atomically; a missing file or section is made.
    static void WriteIniString(const std::string& section, const std::string& key, const std::string& val,
                               const std::string& filePath);
    /// The value, cut to 255 bytes as the classic 256-character buffer does; `def` when the file,
    /// the section or the key is absent.
    static std::string ReadIniString(const std::string& section, const std::string& key,
                                     const std::string& def, const std::string& filePath);

    // ---- Processes, windows and mail ----

    /// The rectangle layout of a desktop window.
    struct WinRect {
        std::int32_t Left = 0;
        std::int32_t Top = 0;
        std::int32_t Right = 0;
        std::int32_t Bottom = 0;
    };
    /// Starts `path`/`program_name` with `path` as its working directory, never through a shell:
    /// `arguments` is split at white space, double quotes grouping ("a b" is one argument), and
    /// handed over as they are. With `check_duplicate_run`, running instances of the name are
    /// ended first. The child's id, or nothing (with an error line) when it cannot start. The
    /// caller reaps it (WaitForExit). `window_style` means nothing off Windows.
    static std::optional<int> ExecuteProcess(const std::string& path, const std::string& program_name,
                                             bool check_duplicate_run, const std::string& arguments,
                                             int window_style = 0);
    /// The arguments as ExecuteProcess splits them.
    static std::vector<std::string> SplitArguments(std::string_view arguments);
    /// Waits for a child of ExecuteProcess; its exit status, or -1.
    static int WaitForExit(int processId);
    /// False when this user runs no process of exactly that name; with `duplicate_running` true
    /// when one runs; otherwise ends them (KillProcess) and gives false.
    static bool IsRunningProcess(const std::string& program_name, bool duplicate_running);
    static bool IsRunningProcess(int processId);
    /// Ends (SIGTERM) every process of this user whose name is exactly `program_name`.
    static void KillProcess(const std::string& program_name);
    /// Window control is a desktop Windows service: elsewhere these log a warning and give 0 (an
    /// empty rectangle).
    static std::intptr_t WindowHandleByProcessID(int pid);
    static std::intptr_t GetWinHandle(int pid);
    static WinRect GetWindowRect(int processId);
    static void SetWindowRect(int processId, int X, int Y, int cx, int cy);
    /// The SMTP server of SendEMail ("smtp://host:587" or "smtps://host"); a setting.
    static inline std::string s_smtpServerHost = "smtp://localhost:587";
    /// Sends a plain mail through s_smtpServerHost with TLS required and the certificate checked.
    /// A sender, receiver or subject holding CR or LF would add mail headers: refused with an
    /// error line. False on any failure.
    static bool SendEMail(const std::string& mail_sender, const std::string& mail_receiver,
                          const std::string& subject, const std::string& body);

    // ---- Data table sets ----

    /// The manager's own binary write (in memory, then the file replaced atomically).
    static void WriteAllBinaryDataInfos(const std::string& filename, IDataInfoManager& dataInfoManager);
    /// The manager stored in `filename`, read without touching the current instance; null when the
    /// file does not exist. A damaged file raises Engine::BinaryFormatError.
    static std::shared_ptr<KDataInfoManager> ReadAllBinaryDataInfos(const std::string& filename);
    /// When `excelFilename` exists in the streaming-assets folder: clears `manager`, has it read
    /// `binaryFilename` and completes with true. Otherwise logs "[Error]File Not Found." with the
    /// name and completes with false.
    static Engine::Task<bool> LoadExcelDataInfos(std::string excelFilename, std::string binaryFilename,
                                                 IDataInfoManager& manager);

    // ---- Threads and waiting ----

    /// A number for the calling thread, the same for every call on it.
    static std::size_t CurrentThreadID();

    /// Blocks until `op.IsDone()` or `Pred()` (when given), sleeping `sleepTimeout` ms between
    /// checks. Engine operations complete through the main thread's frame loop, so on the main
    /// thread this would never return: there it raises std::logic_error.
    template <class Operation>
    static void WaitSync(const Operation& op, const std::function<bool()>& Pred = {}, int sleepTimeout = 10) {
        RequireOffMainThread("WaitSync");
        while (!op.IsDone() && !(Pred && Pred())) {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::max(sleepTimeout, 0)));
        }
    }

    // ---- Shuffling (Engine::Random, so a seed replays a shuffle) ----

    /// Fisher-Yates: for n from the size down to 2, the element at a uniform k in [0, n) changes
    /// places with the one at n - 1.
    template <class T>
    static void Shuffle(std::vector<T>& list);
    /// Shuffle(array, its length, 2 * its length).
    template <class T>
    static void Shuffle(std::span<T> array) {
        Shuffle(array, static_cast<int>(array.size()), 2 * static_cast<int>(array.size()));
    }
    template <class T>
    static void Shuffle(std::span<T> array, int count) {
        Shuffle(array, static_cast<int>(array.size()), count);
    }
    /// count - 1 exchanges of two positions drawn independently from [0, arrayLen) with
    /// RandomRange. An `arrayLen` past the array would exchange outside it: std::out_of_range,
    /// nothing changed.
    template <class T>
    static void Shuffle(std::span<T> array, int arrayLen, int count);

    /// Local position (0, 0, 0), local rotation identity and, with `scale`, local scale (1, 1, 1).
    static void ResetTransform(Engine::Transform* tm, bool scale = true);
    /// Destroys every child's scene object, from the last to the first (at once when
    /// `destroyImmediate`, else at the end of the frame), and detaches them all, so the parent has
    /// no children from this moment on.
    static void DestroyAllChildren(Engine::Transform* parentTM, bool destroyImmediate = false);
    static void DestroyAllChildren(Engine::SceneObject* parentGO, bool destroyImmediate = false);

    // ---- Scene objects and hierarchy ----

    /// A new empty object named `name`, moved under `parentTM` when given (keeping its world
    /// placement), then with `resetTM` put on its parent's origin at scale 1.
    static Engine::SceneObject* CreateSceneObject(std::string name, Engine::Transform* parentTM = nullptr,
                                                  bool resetTM = true);
    /// Re-parents the child (keeping its world placement), then with `resetTM` ResetTransform.
    static void SetParent(Engine::SceneObject* parentGO, Engine::SceneObject* childGO, bool resetTM = true);
    static void SetParent(Engine::Transform* parentTM, Engine::Transform* childTM, bool resetTM = true);
    /// The first object named `objName` below the parent, depth first: each child's name before
    /// that child's subtree, the subtree before the next sibling. Inactive objects are searched
    /// too. Null for no parent or no match.
    static Engine::Transform* FindTransform(const Engine::Transform* parentTM, std::string_view objName);
    static Engine::Transform* FindTransform(const Engine::SceneObject* parentObj, std::string_view objName);
    /// Every descendant named `objName`, a node before its subtree.
    static std::vector<Engine::Transform*> CollectTransforms(const Engine::Transform* parentTM,
                                                             std::string_view objName);
    /// The same, appended to `list`.
    static void CollectTransforms(const Engine::Transform* parentTM, std::string_view objName,
                                  std::vector<Engine::Transform*>& list);
    template <class T>
    static T* FindTransformComponent(const Engine::Transform* parentTM, std::string_view objName) {
        Engine::Transform* found = FindTransform(parentTM, objName);
        return found ? found->sceneObject()->GetComponent<T>() : nullptr;
    }
    template <class T>
    static std::vector<T*> CollectTransformComponent(const Engine::Transform* parentTM,
                                                     std::string_view objName) {
        std::vector<T*> result;
        for (Engine::Transform* found : CollectTransforms(parentTM, objName)) {
            if (T* component = found->sceneObject()->GetComponent<T>()) {
                result.push_back(component);
            }
        }
        return result;
    }
    /// The T on `target` (with `allowParentComponents`, on it or its nearest ancestor that has
    /// one), remembered per object and type from the first call on, a miss included: later calls
    /// give the first answer whatever `allowParentComponents` says. The memory is weak: an object
    /// made later at a destroyed one's address starts afresh, and a remembered component that has
    /// been destroyed since is looked up again.
    template <class T>
    static T* GetComponentForType(const Engine::SceneObject* target, bool allowParentComponents = false) {
        if (!target) {
            return nullptr;
        }
        Detail::ComponentLookupCache& cache = Caches().s_GameObjectComponentMap;
        const std::size_t key = Detail::TypeKey<T>();
        if (const auto* hit = cache.FindSingle(*target, key)) {
            return static_cast<T*>(hit->typed);
        }
        T* found = allowParentComponents ? target->GetComponentInParent<T>(true) : target->GetComponent<T>();
        cache.StoreSingle(*target, key, found ? Detail::AsComponent(found) : nullptr, found);
        return found;
    }
    template <class T>
    static T* GetComponentForType(const Engine::Component* target, bool allowParentComponents = false) {
        return target ? GetComponentForType<T>(target->sceneObject(), allowParentComponents) : nullptr;
    }
    /// Copies no component; with `allChildren` every child of `destGO` moves under `srcGO`.
    static void CopyAllComponents(Engine::SceneObject* srcGO, Engine::SceneObject* destGO, bool allChildren);
    /// The layer of `root` and of every object below it. An unknown layer name changes nothing and
    /// is reported as a warning.
    static void MoveToLayer(Engine::SceneObject* root, std::string_view layerName);
    static void MoveToLayer(Engine::SceneObject* root, int layer);
    static void SetLayer(Engine::SceneObject* root, std::string_view layerName) {
        MoveToLayer(root, layerName);
    }
    /// True when bit (`layer` & 31) of the mask is set: layer 33 tests bit 1, layer -1 bit 31
    /// (the bit is taken as a shift of an unsigned 1, which every layer number gives defined).
    static constexpr bool InLayerMask(std::int32_t layermask, int layer) {
        return (static_cast<std::uint32_t>(layermask) & (1u << (static_cast<unsigned>(layer) & 31u))) != 0;
    }
    /// With `active`, first activates `go`; then every particle system in its active subtree plays
    /// (`active`) or pauses.
    static void SetParticlesActive(Engine::SceneObject* go, bool active);
    /// Adds a sprite view showing the sprite at `texName` in the resource folder (none shown, and
    /// the loader's error logged, when there is no such picture).
    static Engine::SpriteRenderer* AttachSpriteView(Engine::SceneObject* gameObject,
                                                    std::string_view texName);
    static Engine::SpriteRenderer* NewSpriteView(std::string goName, std::string_view texName);
    /// A new object at the world position carrying a 3-D text of that text and colour.
    static Engine::SceneObject* MakeWorldText(std::string text, const Engine::Vector3& position,
                                              const Engine::Color& color);
    /// The remembered camera of `character`; when none is remembered, remembers none, warns
    /// "No camera exists with the CameraMonitor component. Has this component been added to a
    /// camera?" and answers none. Nothing remembers a camera yet: a placeholder kept for callers.
    static Engine::Camera* FindCamera(const Engine::SceneObject* character);
    /// Always none (a placeholder).
    static Engine::Camera* SearchForCamera(const Engine::SceneObject* character) {
        (void)character;
        return nullptr;
    }
    /// Does nothing (a placeholder).
    static void Reset_shaders(std::span<Engine::Renderer* const> renderers) { (void)renderers; }

    // ---- Meshes and bounds ----

    /// A quad of `width` by `height` in the x-y plane centred on the origin, facing -z: vertices
    /// (-w/2, -h/2), (-w/2, h/2), (w/2, -h/2), (w/2, h/2), texture coordinates (0, 0), (0, 1),
    /// (1, 0), (1, 1), triangles 0 1 2 and 3 2 1, every normal (0, 0, 1).
    static std::unique_ptr<Engine::Mesh> CreateQuadMesh(float width, float height);
    /// A new object drawing CreateQuadMesh (the object keeps the mesh) with `material` when given.
    static Engine::SceneObject* CreateQuad(std::string name, float width, float height,
                                           Engine::Material* material = nullptr);
    /// An empty box at the origin grown round the world bounds of every drawn mesh and sprite in the
    /// model's active subtree, so the box always reaches back to the origin. (A skinned mesh counts with
    /// its mesh's own bounds, not carried to the world, as it always has.)
    static Engine::Bounds FindBoundingBox(const Engine::SceneObject* model);
    /// The eight corners, i, j, k each -1 then +1 with k fastest: (centre, or the origin without
    /// `includePosition`) + (i size.x, j size.y, k size.z) / 2.
    static std::vector<Engine::Vector3> GetCorners(const Engine::Bounds& obj, bool includePosition = true);
    /// A box round the eight corners of `bounds` carried from `self`'s local space into the world
    /// (InverseTransformBounds: from the world into `self`'s space).
    static Engine::Bounds TransformBounds(const Engine::Transform* self, const Engine::Bounds& bounds);
    static Engine::Bounds InverseTransformBounds(const Engine::Transform* self, const Engine::Bounds& bounds);
    /// An empty object named "BoundingBox" (no lines are drawn: a placeholder).
    static Engine::SceneObject* MakeBoundingBoxLine(const Engine::SceneObject* model);
    static Engine::SceneObject* MakeBoundingBoxLine(const Engine::Bounds& bound, Engine::Transform* parentTM);

    // ---- Screen, rays and UI rectangles ----

    /// A physics ray from `camera` through the screen point, up to 99999 units, against every
    /// layer (`layerName` empty) or the one named. An unknown name hits nothing and is reported as
    /// a warning; so is a missing camera.
    static bool RaycastScreen(const Engine::Camera* camera, const Engine::Vector3& scnPos,
                              Engine::RaycastHit& hit, std::string_view layerName = {});
    static std::vector<Engine::RaycastHit> RaycastAllScreen(const Engine::Camera* camera,
                                                            const Engine::Vector3& scnPos,
                                                            std::string_view layerName = {});
    /// The same with the main camera.
    static bool RaycastScreen(const Engine::Vector3& scnPos, Engine::RaycastHit& hit,
                              std::string_view layerName);
    /// The main camera, the given mask, up to 9999 units.
    static bool RaycastScreen(const Engine::Vector3& scnPos, Engine::RaycastHit& hit, std::int32_t layerMask);
    static std::vector<Engine::RaycastHit> RaycastScreenAll(const Engine::Vector3& scnPos,
                                                            std::int32_t layerMask);
    /// Where the camera's ray through the screen point meets g_GroundPlane: true with the point,
    /// or false with (0, 0, 0) (no camera, a ray away from the ground or along it).
    static bool RaycastGround(const Engine::Camera* camera, const Engine::Vector3& scnPos,
                              Engine::Vector3& hit);
    /// x = world x, y = screen height - world y, size = the rectangle's size times its world
    /// scale.
    static Engine::Rect UiRectToScreenSpace(const Engine::RectTransform* transform);
    /// The object's UI rectangle, added when missing.
    static Engine::RectTransform* GetUiRect(Engine::SceneObject* gameObject);
    /// A new UI object under `parent`, stretched over it.
    static Engine::RectTransform* NewUiRect(std::string name, Engine::Transform* parent);
    /// Anchors (0, 0) to (1, 1), size delta 0, scale 1, anchored position 0: fills its parent.
    static Engine::RectTransform* StretchUiRect(Engine::RectTransform* rt);
    /// The UI toolkit's default controls with `bgSprite` as their background picture, placed under
    /// `parentRT` keeping their local placement (at its root without one): a 160 × 30 button with
    /// the label "Button"; a panel filling its parent; a 160 × 30 text input with a placeholder
    /// "Enter text..." and its text, both in the engine's built-in font.
    static Engine::SceneObject* MakeDefaultButton(Engine::Sprite* bgSprite, Engine::RectTransform* parentRT);
    static Engine::SceneObject* MakeDefaultPanel(Engine::Sprite* bgSprite, Engine::RectTransform* parentRT);
    static Engine::SceneObject* MakeDefaultTextInput(Engine::Sprite* bgSprite,
                                                     Engine::RectTransform* parentRT);
    /// The screen point in the local space of the canvas's rectangle, seen through `camera`: none
    /// for the engine's overlay canvases (their world positions are screen pixels), or the camera
    /// a canvas standing in the scene is seen through.
    static bool ScreenToCanvasPosition(const Engine::Canvas* canvas, const Engine::Vector2& scn_pos,
                                       Engine::Vector2& canvas_pos, const Engine::Camera* camera = nullptr);
    /// The local point and true when the rectangle (an overlay one) contains the screen point,
    /// else (0, 0) and false.
    static bool ScreenToUiRect(const Engine::RectTransform* rectTM, const Engine::Vector2& scn_pos,
                               Engine::Vector2& canvas_pos);
    /// The world point on the screen of `camera` (the main camera when none), then
    /// ScreenToCanvasPosition of the overlay canvas. False without a camera.
    static bool WorldToCanvasPosition(const Engine::Canvas* canvas, const Engine::Vector3& worldPos,
                                      Engine::Vector2& canvasPos, const Engine::Camera* camera = nullptr);
    /// The pointer over `popup_rect`: (0, 0) at its lower-left corner, (1, 1) at its upper-right.
    /// `canvas` is not used. (0, 0) for no rectangle or an empty one.
    static Engine::Vector2 GetCanvasMouseUnitPos(const Engine::Canvas* canvas,
                                                 const Engine::RectTransform* popup_rect);
    /// True when a UI ray cast at the screen point hits anything (false without an event system).
    static bool IsPointerOverUIObject(const Engine::Vector2& touchPos);
    static bool IsPointerOverUI();
    /// True when the UI's selected object carries a text input.
    static bool IsAnyTextInputFocus();
    /// The vertical wheel movement of this frame.
    static float MouseScroll();

    // ---- Animation state (layer 0) ----

    static void SetAnimationTime(Engine::Animator* animator, std::string_view name, float normalTime);
    static void SetAnimationTime(Engine::Animator* animator, float normalTime);
    /// "" without a controller; else the name of the last state, in the controller's order, whose
    /// name is the current state's ("" when none is).
    static std::string GetCurrentAnimationName(const Engine::Animator* animator);
    /// The length of the state playing; 0 when none plays.
    static float GetAnimationDuration(const Engine::Animator* animator);
    static float GetAnimationNormalTime(const Engine::Animator* animator);
    /// Duration times normalised time; 0 when the duration is 0.
    static float GetAnimationTime(const Engine::Animator* animator);

    /// The plane y = 0, facing up: RaycastGround's target.
    static inline Engine::Plane g_GroundPlane{Engine::Vector3::up, 0.0f};

private:
    static std::optional<std::vector<std::uint8_t>> ReadFileIfExists(const std::string& filename);
    static void RequireOffMainThread(const char* what);

    // The two lookups remembered per scene object, made on first use. Keyed weakly (by instance
    // id, holding references that read as null once destroyed), so a dead object's entry can never
    // answer for an object made later at its address.
    struct SceneCaches {
        Detail::ComponentLookupCache s_GameObjectCameraMap;
        Detail::ComponentLookupCache s_GameObjectComponentMap;
    };
    static SceneCaches& Caches();
    static inline std::atomic<std::int64_t> s_uniqueIndex{1000};
    static inline std::atomic<std::int32_t> s_uniqueIndex32{1000};
};

template <class T>
T KUtil::DeserializeBinary(std::span<const std::uint8_t> data) {
    Engine::BinaryReader reader(data);
    return KSerialization::Deserialize<T>(reader);
}

template <class T>
void KUtil::Shuffle(std::vector<T>& list) {
    for (std::size_t n = list.size(); n > 1; --n) {
        const auto k = static_cast<std::size_t>(RandomRange(0, static_cast<int>(n)));
        std::swap(list[k], list[n - 1]);
    }
}

template <class T>
void KUtil::Shuffle(std::span<T> array, int arrayLen, int count) {
    if (arrayLen < 0 || static_cast<std::size_t>(arrayLen) > array.size()) {
        throw std::out_of_range("Shuffle: length " + std::to_string(arrayLen) + " past an array of " +
                                std::to_string(array.size()));
    }
    if (arrayLen == 0) {
        return;
    }
    for (int i = 0; i < count - 1; ++i) {
        const auto a = static_cast<std::size_t>(RandomRange(0, arrayLen));
        const auto b = static_cast<std::size_t>(RandomRange(0, arrayLen));
        std::swap(array[a], array[b]);
    }
}

// The curves are defined here, inline, so a call with a constant curve compiles to that curve alone
// and a loop over many rates pays no call.
namespace Detail::EaseCurves {

inline float Pow2(float x) {
    return x * x;
}
inline float Pow3(float x) {
    return x * x * x;
}
inline float PowN(float x, int n) {
    float result = x;
    for (int i = 1; i < n; ++i) {
        result *= x;
    }
    return result;
}

// The power curves of degree n. The plain in-curve scales its output by X; the out-curve and the
// out-half of the in-out curve scale their input (u = t * X); the in-out curve picks its half on t.
inline float InPower(float t, float X, float Y, int n) {
    return X * PowN(t, n) + Y;
}
inline float OutPower(float u, float Y, int n) {
    return Y + 1.0f - PowN(1.0f - u, n);
}
inline float InOutPower(float t, float u, float X, float Y, int n) {
    // 2, 4, 8, 16 for degrees 2 to 5: the in-half squeezed into [0, 0.5].
    const float halfScale = static_cast<float>(1 << (n - 1));
    return t < 0.5f ? halfScale * X * PowN(t, n) + Y : Y + 1.0f - PowN(2.0f - 2.0f * u, n) / 2.0f;
}
inline float Exp2(float power) {
    // exp2 is the same power of two as pow(2, x), at a fraction of the cost.
    return std::exp2(power);
}

// The bounce with scale X and offset Y, at s. The third boundary is compared in double precision
// on purpose: it keeps the curve's segments where they have always been for callers tuned to them.
inline float Bounce(float s, float X, float Y) {
    if (s < 1.0f / KUtil::d1) {
        return KUtil::n1 * X * s * s + Y;
    }
    if (s < 2.0f / KUtil::d1) {
        const float k = s - 1.5f / KUtil::d1;
        return KUtil::n1 * X * k * k + Y + 0.75f;
    }
    if (static_cast<double>(s) < 2.5 / static_cast<double>(KUtil::d1)) {
        const float k = s - 2.25f / KUtil::d1;
        return KUtil::n1 * X * k * k + Y + 0.9375f;
    }
    const float k = s - 2.625f / KUtil::d1;
    return KUtil::n1 * X * k * k + Y + 0.984375f;
}
inline float Bounce(float s) {
    return Bounce(s, 1.0f, 0.0f);
}

}  // namespace Detail::EaseCurves

inline float KUtil::GetEaseCurveValue(eEaseCurveType curveType, float fRate, float XCustom, float YCustom) {
    // A NaN rate fails every comparison and would poison every curve: it reads as 0. (Written as
    // two selects, which compile to a branch-free max and min.)
    float t = fRate > 0.0f ? fRate : 0.0f;
    t = t < 1.0f ? t : 1.0f;
    using namespace Detail::EaseCurves;
    const float X = XCustom;
    const float Y = YCustom;
    const float u = t * X;

    switch (curveType) {
        case eEaseCurveType::EaseInSine:
            break;  // the default below
        case eEaseCurveType::EaseOutSine:
            return std::sin(u * PI / 2.0f) + Y;
        case eEaseCurveType::EaseInOutSine:
            return Y - (std::cos(PI * u) - 1.0f) / 2.0f;
        case eEaseCurveType::EaseInQuad:
            return InPower(t, X, Y, 2);
        case eEaseCurveType::EaseOutQuad:
            return OutPower(u, Y, 2);
        case eEaseCurveType::EaseInOutQuad:
            return InOutPower(t, u, X, Y, 2);
        case eEaseCurveType::EaseInCubic:
            return InPower(t, X, Y, 3);
        case eEaseCurveType::EaseOutCubic:
            return OutPower(u, Y, 3);
        case eEaseCurveType::EaseInOutCubic:
            return InOutPower(t, u, X, Y, 3);
        case eEaseCurveType::EaseInQuart:
            return InPower(t, X, Y, 4);
        case eEaseCurveType::EaseOutQuart:
            return OutPower(u, Y, 4);
        case eEaseCurveType::EaseInOutQuart:
            return InOutPower(t, u, X, Y, 4);
        case eEaseCurveType::EaseInQuint:
            return InPower(t, X, Y, 5);
        case eEaseCurveType::EaseOutQuint:
            return OutPower(u, Y, 5);
        case eEaseCurveType::EaseInOutQuint:
            return InOutPower(t, u, X, Y, 5);
        // The expo and elastic curves only approach their ends; the ends are given exactly, and
        // without the offset, so a tween driven by them lands on 0 and 1.
        case eEaseCurveType::EaseInExpo:
            return t == 0.0f ? 0.0f : Exp2(10.0f * u - 10.0f) + Y;
        case eEaseCurveType::EaseOutExpo:
            return t == 1.0f ? 1.0f : Y + 1.0f - Exp2(-10.0f * u);
        case eEaseCurveType::EaseInOutExpo:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return t < 0.5f ? Exp2(20.0f * u - 10.0f) / 2.0f + Y
                            : (2.0f - Exp2(10.0f - 20.0f * u)) / 2.0f + Y;
        case eEaseCurveType::EaseInCirc:
            return Y + 1.0f - std::sqrt(1.0f - Pow2(u));
        case eEaseCurveType::EaseOutCirc:
            return std::sqrt(1.0f - Pow2(u - 1.0f)) + Y;
        case eEaseCurveType::EaseInOutCirc:
            return t < 0.5f ? (1.0f - std::sqrt(1.0f - Pow2(2.0f * u))) / 2.0f + Y
                            : (std::sqrt(1.0f - Pow2(2.0f - 2.0f * u)) + 1.0f) / 2.0f + Y;
        case eEaseCurveType::EaseInBack:
            return c3 * X * Pow3(t) - c1 * X * Pow2(t) + Y;
        case eEaseCurveType::EaseOutBack:
            return Y + 1.0f + c3 * Pow3(u - 1.0f) + c1 * Pow2(u - 1.0f);
        case eEaseCurveType::EaseInOutBack:
            return t < 0.5f
                       ? Pow2(2.0f * u) * ((c2 + 1.0f) * (2.0f * u) - c2) / 2.0f + Y
                       : (Pow2(2.0f * u - 2.0f) * ((c2 + 1.0f) * (2.0f * u - 2.0f) + c2) + 2.0f) / 2.0f + Y;
        case eEaseCurveType::EaseInElastic:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return Y - Exp2(10.0f * u - 10.0f) * std::sin((10.0f * u - 10.75f) * c4);
        case eEaseCurveType::EaseOutElastic:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return Exp2(-10.0f * u) * std::sin((10.0f * u - 0.75f) * c4) + Y + 1.0f;
        case eEaseCurveType::EaseInOutElastic:
            if (t == 0.0f) {
                return 0.0f;
            }
            if (t == 1.0f) {
                return 1.0f;
            }
            return t < 0.5f
                       ? Y - Exp2(20.0f * u - 10.0f) * std::sin((20.0f * u - 11.125f) * c5) / 2.0f
                       : Exp2(10.0f - 20.0f * u) * std::sin((20.0f * u - 11.125f) * c5) / 2.0f + Y + 1.0f;
        case eEaseCurveType::EaseInBounce:
            return Y + 1.0f - Bounce(1.0f - u);
        case eEaseCurveType::EaseOutBounce:
            return Bounce(t, X, Y);
        case eEaseCurveType::EaseInOutBounce:
            return t < 0.5f ? (1.0f - Bounce(1.0f - 2.0f * u)) / 2.0f + Y
                            : (Bounce(2.0f * u - 1.0f) + 1.0f) / 2.0f + Y;
        case eEaseCurveType::Max:
            break;
    }
    // EaseInSine, and every value outside the list.
    return Y + 1.0f - std::cos(u * PI / 2.0f);
}

inline float KUtil::GetEaseCurveInverseValue(eEaseCurveType curveType, float fRate, float XCustom,
                                             float YCustom) {
    return 1.0f - GetEaseCurveValue(curveType, fRate, XCustom, YCustom);
}

}  // namespace Oskel
