// The scene side of the toolbox: objects and hierarchies, layers, particles, sprites and text,
// meshes and bounds, screen rays, UI rectangles and animation state.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "framework/shell/KLogger.h"
#include "framework/util/KUtil.h"
#include "platform/camera/Camera.h"
#include "platform/input/Input.h"
#include "platform/input/Screen.h"
#include "platform/math/Ray.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Animator.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Sprite.h"
#include "platform/scene/LayerNames.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RectTransformUtility.h"

namespace Oskel {

/// Keeps a mesh made in code alive as long as the object that draws it: the renderer's reference to
/// its mesh is weak, and a mesh made for one object has no other owner.
class KOwnedMesh : public Engine::Component {
public:
    // Owned here and lent to the renderer as a raw pointer. Replacing it destroys the old mesh, so
    // the renderer must be given the new pointer as well.
    std::unique_ptr<Engine::Mesh> mesh;

private:
    // The empty lists leave mesh out of the described members, so code that walks a component's
    // description does not see the owning pointer.
    BOOST_DESCRIBE_CLASS(KOwnedMesh, (Engine::Component), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT(Oskel::KOwnedMesh);

namespace Oskel {
namespace {

// Casts by layer name use this length and casts by mask the shorter one below, so something 20000
// units away can be hit by the first kind and missed by the second.
constexpr float kScreenRayLength = 99999.0f;
constexpr float kScreenMaskRayLength = 9999.0f;

// Depth first: a child's own name, then its subtree, then the next sibling.
Engine::Transform* FindBelow(const Engine::Transform& parent, std::string_view name) {
    // The parent's own name is not tested. Because a subtree is finished before the next sibling,
    // a match deep inside the first child wins over a second child that bears the name itself.
    const int count = parent.childCount();
    for (int i = 0; i < count; ++i) {
        Engine::Transform* child = parent.GetChild(i);
        if (child->sceneObject()->name() == name) {
            return child;
        }
        if (Engine::Transform* found = FindBelow(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

void CollectBelow(const Engine::Transform& parent, std::string_view name,
                  std::vector<Engine::Transform*>& out) {
    const int count = parent.childCount();
    for (int i = 0; i < count; ++i) {
        Engine::Transform* child = parent.GetChild(i);
        if (child->sceneObject()->name() == name) {
            out.push_back(child);
        }
        // Runs for a matching child too, so matches nested inside a match are collected, the outer
        // one first.
        CollectBelow(*child, name, out);
    }
}

// Sets the object itself as well as its descendants, unlike the name searches above, which start
// at the children.
void SetLayerBelow(Engine::SceneObject& object, int layer) {
    object.SetLayer(layer);
    const int count = object.childCount();
    for (int i = 0; i < count; ++i) {
        SetLayerBelow(*object.GetChild(i), layer);
    }
}

// The mask of a ray cast by layer name: every layer for "", the one named otherwise; an unknown
// name is no layer at all (not a shift by -1).
bool MaskForLayerName(std::string_view layerName, std::int32_t& mask) {
    if (layerName.empty()) {
        mask = Engine::Physics::kAllLayers;
        return true;
    }
    const int layer = Engine::LayerNames::NameToLayer(layerName);
    if (layer < 0) {
        KLogger::WriteWarning("KUtil.RaycastScreen: there is no layer named \"" + std::string(layerName) +
                              "\"; nothing is hit.");
        return false;
    }
    // The shift is done unsigned because layer 31 would reach the sign bit of a signed int. Layer
    // 5 gives 32.
    mask = static_cast<std::int32_t>(1u << static_cast<unsigned>(layer));
    return true;
}

// Builds the upright box around the eight carried corners. All eight are needed, since after a
// rotation a different corner can be the outermost on each axis. A unit square turned 45 degrees
// about Z comes out about 1.41 wide, so the result encloses the shape but need not fit it tightly.
Engine::Bounds CornersBox(const Engine::Bounds& bounds, const Engine::Vector3& centre,
                          Engine::Vector3 (*carry)(const Engine::Transform&, const Engine::Vector3&),
                          const Engine::Transform& self) {
    // Starting from the carried centre rather than the world origin matters: the centre lies among
    // the corners and so adds nothing to the box.
    Engine::Bounds box(centre, Engine::Vector3::zero);
    for (const Engine::Vector3& corner : KUtil::GetCorners(bounds, true)) {
        box.Encapsulate(carry(self, corner));
    }
    return box;
}

}  // namespace

// Built at the first call, so users do not depend on the order in which static objects of
// different source files are set up. All callers share the one instance.
KUtil::SceneCaches& KUtil::Caches() {
    static SceneCaches caches;
    return caches;
}

// ---- Scene objects and hierarchy ----

Engine::SceneObject* KUtil::CreateSceneObject(std::string name, Engine::Transform* parentTM, bool resetTM) {
    Engine::SceneObject* object = Engine::SceneObject::Create(std::move(name));
    if (!object) {
        return nullptr;
    }
    if (parentTM) {
        object->transform()->SetParent(parentTM, true);
    }
    // The reset comes after parenting, so the change of parent cannot alter the pose it has just
    // set.
    if (resetTM) {
        ResetTransform(object->transform(), true);
    }
    return object;
}

// A null parent is passed on as a null parent, while a null child ends the call in the overload
// below without touching anything.
void KUtil::SetParent(Engine::SceneObject* parentGO, Engine::SceneObject* childGO, bool resetTM) {
    SetParent(parentGO ? parentGO->transform() : nullptr, childGO ? childGO->transform() : nullptr, resetTM);
}

void KUtil::SetParent(Engine::Transform* parentTM, Engine::Transform* childTM, bool resetTM) {
    if (!childTM) {
        return;
    }
    childTM->SetParent(parentTM, true);
    if (resetTM) {
        ResetTransform(childTM, true);
    }
}

// Null means either no parent or no match. Names need not be unique; CollectTransforms returns the
// others too.
Engine::Transform* KUtil::FindTransform(const Engine::Transform* parentTM, std::string_view objName) {
    return parentTM ? FindBelow(*parentTM, objName) : nullptr;
}

Engine::Transform* KUtil::FindTransform(const Engine::SceneObject* parentObj, std::string_view objName) {
    return parentObj ? FindBelow(*parentObj->transform(), objName) : nullptr;
}

std::vector<Engine::Transform*> KUtil::CollectTransforms(const Engine::Transform* parentTM,
                                                         std::string_view objName) {
    std::vector<Engine::Transform*> list;
    CollectTransforms(parentTM, objName, list);
    return list;
}

// Appends without clearing, so one list can gather matches from several parents; a caller reusing
// a list clears it first.
void KUtil::CollectTransforms(const Engine::Transform* parentTM, std::string_view objName,
                              std::vector<Engine::Transform*>& list) {
    if (parentTM) {
        CollectBelow(*parentTM, objName, list);
    }
}

void KUtil::CopyAllComponents(Engine::SceneObject* srcGO, Engine::SceneObject* destGO, bool allChildren) {
    if (!allChildren || !srcGO || !destGO) {
        return;
    }
    // Moving a child shifts the rest down: always take the first.
    while (destGO->transform()->childCount() > 0) {
        Engine::Transform* child = destGO->transform()->GetChild(0);
        child->SetParent(srcGO->transform(), true);
        if (child->parent() != srcGO->transform()) {
            break;  // refused (srcGO lies inside destGO's subtree): stop rather than loop forever
        }
    }
}

// The name is resolved before any object is touched, so an unknown name cannot leave a hierarchy
// half moved.
void KUtil::MoveToLayer(Engine::SceneObject* root, std::string_view layerName) {
    const int layer = Engine::LayerNames::NameToLayer(layerName);
    if (layer < 0) {
        KLogger::WriteWarning("KUtil.MoveToLayer: there is no layer named \"" + std::string(layerName) +
                              "\"; the layers stay as they are.");
        return;
    }
    MoveToLayer(root, layer);
}

void KUtil::MoveToLayer(Engine::SceneObject* root, int layer) {
    if (root) {
        SetLayerBelow(*root, layer);
    }
}

void KUtil::SetParticlesActive(Engine::SceneObject* go, bool active) {
    if (!go) {
        return;
    }
    // The object is switched on before its systems are told to play. This happens just for active
    // = true: passing false pauses the systems but leaves the object active.
    if (active && !go->activeSelf()) {
        go->SetActive(true);
    }
    for (Engine::ParticleSystem* particles : go->GetComponentsInChildren<Engine::ParticleSystem>()) {
        if (active) {
            particles->Play();
        } else {
            particles->Pause();
        }
    }
}

// Asks for a new renderer at each call instead of looking for one already there, so changing a
// picture is better done through the returned pointer. The loaded sprite is assigned without a
// check, and the view is returned whatever the load gave.
Engine::SpriteRenderer* KUtil::AttachSpriteView(Engine::SceneObject* gameObject, std::string_view texName) {
    if (!gameObject) {
        return nullptr;
    }
    auto* view = gameObject->AddComponent<Engine::SpriteRenderer>();
    view->sprite = Engine::Resources::Load<Engine::Sprite>(texName);
    return view;
}

// A failed creation needs no test here, because AttachSpriteView answers null for a null object.
Engine::SpriteRenderer* KUtil::NewSpriteView(std::string goName, std::string_view texName) {
    return AttachSpriteView(Engine::SceneObject::Create(std::move(goName)), texName);
}

// The text object is given no parent; a caller that wants one sets it on the returned object.
Engine::SceneObject* KUtil::MakeWorldText(std::string text, const Engine::Vector3& position,
                                          const Engine::Color& color) {
    Engine::SceneObject* object = Engine::SceneObject::Create("WorldText");
    object->transform()->SetPosition(position);
    auto* mesh = object->AddComponent<Engine::TextMesh>();
    mesh->text = std::move(text);
    mesh->color = color;
    return object;
}

Engine::Camera* KUtil::FindCamera(const Engine::SceneObject* character) {
    if (!character) {
        return nullptr;
    }
    Detail::ComponentLookupCache& cache = Caches().s_GameObjectCameraMap;
    const std::size_t key = Detail::TypeKey<Engine::Camera>();
    if (const auto* hit = cache.FindSingle(*character, key); hit && hit->found) {
        return static_cast<Engine::Camera*>(hit->typed);
    }
    cache.StoreSingle(*character, key, nullptr, nullptr);
    KLogger::WriteWarning(
        "No camera exists with the CameraMonitor component. Has this component been added to a camera?");
    return nullptr;
}

// ---- Meshes and bounds ----

std::unique_ptr<Engine::Mesh> KUtil::CreateQuadMesh(float width, float height) {
    // The quad is centred on its origin in the XY plane, hence the halves: width 2 and height 1
    // span x from -1 to 1 and y from -0.5 to 0.5.
    auto mesh = std::make_unique<Engine::Mesh>("Quad");
    const float w = width / 2.0f;
    const float h = height / 2.0f;
    // The order is lower left, upper left, lower right, upper right. The texture coordinates and
    // triangle indices below rely on it, so all three lists change together.
    mesh->SetVertices({{-w, -h, 0.0f}, {-w, h, 0.0f}, {w, -h, 0.0f}, {w, h, 0.0f}});
    mesh->SetUV({{0.0f, 0.0f}, {0.0f, 1.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}});
    // The triangles share the diagonal from vertex 1 to vertex 2 and are listed in the same
    // turning direction, so both face the same side; reversing one would make it face the other
    // way.
    mesh->SetTriangles({0, 1, 2, 3, 2, 1});
    mesh->SetNormals(std::vector<Engine::Vector3>(4, Engine::Vector3(0.0f, 0.0f, 1.0f)));
    return mesh;
}

// The mesh is stored in a KOwnedMesh on the same object before the renderer sees it, so its
// lifetime is tied to that component and the caller has nothing to free. A null material leaves
// the renderer's own setting alone.
Engine::SceneObject* KUtil::CreateQuad(std::string name, float width, float height,
                                       Engine::Material* material) {
    Engine::SceneObject* object = Engine::SceneObject::Create(std::move(name));
    auto* owner = object->AddComponent<KOwnedMesh>();
    owner->mesh = CreateQuadMesh(width, height);
    auto* renderer = object->AddComponent<Engine::MeshRenderer>();
    renderer->mesh = owner->mesh.get();
    if (material) {
        renderer->SetMaterial(material);
    }
    return object;
}

// The box starts as a point at the origin and just grows, so the origin stays inside it: a single
// mesh from x = 10 to 12 gives a box from 0 to 12 on that axis. A null model, or one with nothing
// to draw, gives the point itself.
Engine::Bounds KUtil::FindBoundingBox(const Engine::SceneObject* model) {
    Engine::Bounds box(Engine::Vector3::zero, Engine::Vector3::zero);
    if (!model) {
        return box;
    }
    for (const Engine::MeshRendererBase* renderer :
         model->GetComponentsInChildren<Engine::MeshRendererBase>()) {
        const Engine::Mesh* mesh = renderer->drawnMesh();
        // Disabled renderers are left out, so the result follows what is switched on at the moment
        // of the call.
        if (!mesh || !renderer->enabled()) {
            continue;
        }
        if (dynamic_cast<const Engine::SkinnedMeshRenderer*>(renderer)) {
            box.Encapsulate(mesh->bounds());
        } else {
            box.Encapsulate(TransformBounds(renderer->transform(), mesh->bounds()));
        }
    }
    for (const Engine::SpriteRenderer* sprite : model->GetComponentsInChildren<Engine::SpriteRenderer>()) {
        const Engine::Rect rect = sprite->localRect();
        // Both sides must be zero for a sprite to be skipped; one that is flat in a single
        // direction still adds its line to the box.
        if (!sprite->enabled() || (rect.width == 0.0f && rect.height == 0.0f)) {
            continue;
        }
        // A rectangle is stored by its corner and a box by its centre, hence the half sizes: x =
        // -1 with width 2 is centred on 0. The depth is zero because a sprite is flat in its own
        // space.
        const Engine::Bounds local({rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f, 0.0f},
                                   {rect.width, rect.height, 0.0f});
        box.Encapsulate(TransformBounds(sprite->transform(), local));
    }
    return box;
}

// X changes slowest and Z fastest: index 0 is the corner with three minimum coordinates, 1 differs
// from it in z, and 7 has the three maxima. Without includePosition the corners are offsets from
// the centre, as if the box stood at the origin.
std::vector<Engine::Vector3> KUtil::GetCorners(const Engine::Bounds& obj, bool includePosition) {
    std::vector<Engine::Vector3> corners;
    corners.reserve(8);
    const Engine::Vector3 origin = includePosition ? obj.center : Engine::Vector3::zero;
    const Engine::Vector3 size = obj.size();
    for (int i = -1; i <= 1; i += 2) {
        for (int j = -1; j <= 1; j += 2) {
            for (int k = -1; k <= 1; k += 2) {
                // The division applies to the signed size alone, not to the origin, so a box of
                // size 4 centred on 10 has its corners at 8 and 12.
                corners.push_back(origin + Engine::Vector3(static_cast<float>(i) * size.x,
                                                           static_cast<float>(j) * size.y,
                                                           static_cast<float>(k) * size.z) /
                                               2.0f);
            }
        }
    }
    return corners;
}

// The lambda captures nothing, as CornersBox takes a plain function pointer; the transform travels
// as a separate argument. A null transform returns the bounds unchanged.
Engine::Bounds KUtil::TransformBounds(const Engine::Transform* self, const Engine::Bounds& bounds) {
    if (!self) {
        return bounds;
    }
    return CornersBox(
        bounds, self->TransformPoint(bounds.center),
        [](const Engine::Transform& t, const Engine::Vector3& p) { return t.TransformPoint(p); }, *self);
}

// Not an exact inverse of TransformBounds under rotation, since both calls enclose the turned box
// in an upright one. A unit square carried through 45 degrees and back comes out 2 wide.
Engine::Bounds KUtil::InverseTransformBounds(const Engine::Transform* self, const Engine::Bounds& bounds) {
    if (!self) {
        return bounds;
    }
    return CornersBox(
        bounds, self->InverseTransformPoint(bounds.center),
        [](const Engine::Transform& t, const Engine::Vector3& p) { return t.InverseTransformPoint(p); },
        *self);
}

Engine::SceneObject* KUtil::MakeBoundingBoxLine(const Engine::SceneObject* model) {
    (void)model;
    return Engine::SceneObject::Create("BoundingBox");
}

Engine::SceneObject* KUtil::MakeBoundingBoxLine(const Engine::Bounds& bound, Engine::Transform* parentTM) {
    (void)bound;
    (void)parentTM;
    return Engine::SceneObject::Create("BoundingBox");
}

// ---- Screen, rays and UI rectangles ----

bool KUtil::RaycastScreen(const Engine::Camera* camera, const Engine::Vector3& scnPos,
                          Engine::RaycastHit& hit, std::string_view layerName) {
    // Cleared first, so when the call stops early for a missing camera or layer, the caller does
    // not read a hit left from an earlier cast.
    hit = Engine::RaycastHit{};
    std::int32_t mask = 0;
    if (!camera) {
        KLogger::WriteWarning("KUtil.RaycastScreen: there is no camera to cast from.");
        return false;
    }
    // Tested after the camera, so a call that lacks both logs one warning, not two.
    if (!MaskForLayerName(layerName, mask)) {
        return false;
    }
    return Engine::Physics::Raycast(camera->ScreenPointToRay(scnPos), hit, kScreenRayLength, mask);
}

// An empty list stands both for no hit and for a cast that could not be made; the log warning is
// what tells them apart.
std::vector<Engine::RaycastHit> KUtil::RaycastAllScreen(const Engine::Camera* camera,
                                                        const Engine::Vector3& scnPos,
                                                        std::string_view layerName) {
    std::int32_t mask = 0;
    if (!camera) {
        KLogger::WriteWarning("KUtil.RaycastScreen: there is no camera to cast from.");
        return {};
    }
    if (!MaskForLayerName(layerName, mask)) {
        return {};
    }
    return Engine::Physics::RaycastAll(camera->ScreenPointToRay(scnPos), kScreenRayLength, mask);
}

// Asks for the main camera at each call, so a camera switch takes effect at the next cast. A
// missing one is reported by the overload it calls.
bool KUtil::RaycastScreen(const Engine::Vector3& scnPos, Engine::RaycastHit& hit,
                          std::string_view layerName) {
    return RaycastScreen(Engine::Camera::main(), scnPos, hit, layerName);
}

// The integer is a bit mask, not a layer number: to test layer 5 the caller passes 32. It goes to
// the cast as it is, without the lookup and warning that the name overload has.
bool KUtil::RaycastScreen(const Engine::Vector3& scnPos, Engine::RaycastHit& hit, std::int32_t layerMask) {
    hit = Engine::RaycastHit{};
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        KLogger::WriteWarning("KUtil.RaycastScreen: there is no camera to cast from.");
        return false;
    }
    return Engine::Physics::Raycast(camera->ScreenPointToRay(scnPos), hit, kScreenMaskRayLength, layerMask);
}

std::vector<Engine::RaycastHit> KUtil::RaycastScreenAll(const Engine::Vector3& scnPos,
                                                        std::int32_t layerMask) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        KLogger::WriteWarning("KUtil.RaycastScreen: there is no camera to cast from.");
        return {};
    }
    return Engine::Physics::RaycastAll(camera->ScreenPointToRay(scnPos), kScreenMaskRayLength, layerMask);
}

// Meets the mathematical plane g_GroundPlane, not colliders, so objects in the way do not block
// it. A ray that does not meet the plane ahead of the camera gives false and a zero hit. The zero
// vector can also be a real point on the ground, so the caller has to test the return value.
bool KUtil::RaycastGround(const Engine::Camera* camera, const Engine::Vector3& scnPos, Engine::Vector3& hit) {
    hit = Engine::Vector3::zero;
    if (!camera) {
        return false;
    }
    const Engine::Ray ray = camera->ScreenPointToRay(scnPos);
    float enter = 0.0f;
    if (!g_GroundPlane.Raycast(ray, enter)) {
        return false;
    }
    // The plane test yields a distance along the ray, which is turned into a point here.
    hit = ray.GetPoint(enter);
    return true;
}

// Flips y so that it counts down from the top edge: on a screen 1080 high, y = 1000 becomes 80.
// This assumes that the transform's world units are screen pixels. The rectangle's own size is in
// local units, so the accumulated scale is applied to it.
Engine::Rect KUtil::UiRectToScreenSpace(const Engine::RectTransform* transform) {
    if (!transform) {
        return Engine::Rect::zero;
    }
    const Engine::Vector3 position = transform->position();
    const Engine::Vector3 scale = transform->lossyScale();
    const Engine::Rect rect = transform->rect();
    return {position.x, static_cast<float>(Engine::Screen::height()) - position.y, rect.width * scale.x,
            rect.height * scale.y};
}

Engine::RectTransform* KUtil::GetUiRect(Engine::SceneObject* gameObject) {
    return KSceneObjectExtensions::GetOrAddComponent<Engine::RectTransform>(gameObject);
}

Engine::RectTransform* KUtil::NewUiRect(std::string name, Engine::Transform* parent) {
    Engine::SceneObject* object = Engine::CreateUIObject(std::move(name), parent);
    // If the new object's transform is not a RectTransform the cast gives null, which
    // StretchUiRect accepts and returns.
    return StretchUiRect(dynamic_cast<Engine::RectTransform*>(object->transform()));
}

// Makes the rectangle fill its parent. The anchors go to the parent's opposite corners, and with
// anchors apart the size delta is added to the distance between them, so zero means exactly the
// parent's size: 800 by 600 in a parent of 800 by 600. A delta left from an earlier layout would
// make it larger or smaller.
Engine::RectTransform* KUtil::StretchUiRect(Engine::RectTransform* rt) {
    if (!rt) {
        return nullptr;
    }
    rt->SetAnchorMin(Engine::Vector2(0.0f, 0.0f));
    rt->SetAnchorMax(Engine::Vector2(1.0f, 1.0f));
    rt->SetSizeDelta(Engine::Vector2::zero);
    rt->SetLocalScale(Engine::Vector3::one);
    rt->SetAnchoredPosition(Engine::Vector2::zero);
    return rt;
}

// The result is in the canvas's local units, measured from its pivot rather than from a corner.
// The camera is handed on as given; a canvas drawn as a screen overlay takes null.
bool KUtil::ScreenToCanvasPosition(const Engine::Canvas* canvas, const Engine::Vector2& scn_pos,
                                   Engine::Vector2& canvas_pos, const Engine::Camera* camera) {
    canvas_pos = Engine::Vector2::zero;
    if (!canvas) {
        return false;
    }
    return Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(canvas->rectTransform(), scn_pos,
                                                                            camera, canvas_pos);
}

bool KUtil::ScreenToUiRect(const Engine::RectTransform* rectTM, const Engine::Vector2& scn_pos,
                           Engine::Vector2& canvas_pos) {
    canvas_pos = Engine::Vector2::zero;
    // The conversion below works on the rectangle's whole plane, so without this test points
    // outside the rectangle would be accepted too. Both steps pass a null camera and so must be
    // changed together.
    if (!Engine::RectTransformUtility::RectangleContainsScreenPoint(rectTM, scn_pos, nullptr)) {
        return false;
    }
    return Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(rectTM, scn_pos, nullptr,
                                                                            canvas_pos);
}

// Goes from world to screen and from there to the canvas. The camera, or the main one when null,
// serves the first step alone and is not passed on to the second. The depth of the screen point is
// dropped, so a caller whose target may be behind the camera has to check that first, as InFront
// does.
bool KUtil::WorldToCanvasPosition(const Engine::Canvas* canvas, const Engine::Vector3& worldPos,
                                  Engine::Vector2& canvasPos, const Engine::Camera* camera) {
    canvasPos = Engine::Vector2::zero;
    const Engine::Camera* view = camera ? camera : Engine::Camera::main();
    if (!view) {
        return false;
    }
    const Engine::Vector3 screen = view->WorldToScreenPoint(worldPos);
    return ScreenToCanvasPosition(canvas, Engine::Vector2(screen.x, screen.y), canvasPos);
}

// Gives the mouse position as a fraction of popup_rect, with (0, 0) at its lower left and (1, 1)
// at its upper right. Nothing is clamped, so a mouse outside gives values below 0 or above 1.
Engine::Vector2 KUtil::GetCanvasMouseUnitPos(const Engine::Canvas* canvas,
                                             const Engine::RectTransform* popup_rect) {
    (void)canvas;
    Engine::Vector2 local;
    const Engine::Vector3 mouse = Engine::Input::mousePosition();
    // popup_rect is dereferenced below without a test of its own, so that code has to stay behind
    // this call's success.
    if (!Engine::RectTransformUtility::ScreenPointToLocalPointInRectangle(
            popup_rect, Engine::Vector2(mouse.x, mouse.y), nullptr, local)) {
        return Engine::Vector2::zero;
    }
    const Engine::Rect rect = popup_rect->rect();
    if (rect.width == 0.0f || rect.height == 0.0f) {
        return Engine::Vector2::zero;  // an empty rectangle has no inside to measure against
    }
    const Engine::Vector2 pivot = popup_rect->pivot();
    // Local coordinates count from the pivot, and adding it moves the zero to the corner: 50 in a
    // width of 200 with pivot 0.5 gives 0.25 + 0.5 = 0.75.
    return {local.x / rect.width + pivot.x, local.y / rect.height + pivot.y};
}

// Tests the position it is given, while IsPointerOverUI asks about the event system's own pointer;
// use this one for a particular touch. Without an event system both answer false.
bool KUtil::IsPointerOverUIObject(const Engine::Vector2& touchPos) {
    const Engine::EventSystem* events = Engine::EventSystem::current();
    return events && !events->RaycastAll(touchPos).empty();
}

bool KUtil::IsPointerOverUI() {
    const Engine::EventSystem* events = Engine::EventSystem::current();
    return events && events->IsPointerOverGameObject();
}

// Looks for the field on the selected object itself. A selected parent or child of an input field
// does not count.
bool KUtil::IsAnyTextInputFocus() {
    const Engine::EventSystem* events = Engine::EventSystem::current();
    const Engine::SceneObject* selected = events ? events->currentSelectedGameObject() : nullptr;
    return selected && selected->GetComponent<Engine::InputField>() != nullptr;
}

float KUtil::MouseScroll() {
    return Engine::Input::mouseScrollDelta().y;
}

// ---- Animation state ----

void KUtil::SetAnimationTime(Engine::Animator* animator, std::string_view name, float normalTime) {
    // Plays on layer 0, the layer that the queries below read. The time is a fraction of the
    // state's length, so 0.5 starts it halfway.
    if (animator) {
        animator->Play(name, 0, normalTime);
    }
}

// Moves the current state to another time by playing it again under its own name, so it depends on
// GetCurrentAnimationName finding that state in the controller.
void KUtil::SetAnimationTime(Engine::Animator* animator, float normalTime) {
    SetAnimationTime(animator, GetCurrentAnimationName(animator), normalTime);
}

std::string KUtil::GetCurrentAnimationName(const Engine::Animator* animator) {
    const Engine::AnimatorController* controller =
        animator ? animator->runtimeAnimatorController.get() : nullptr;
    if (!controller) {
        return {};
    }
    const Engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    std::string name;
    for (const Engine::AnimatorStateDefinition& state : controller->states) {
        // The loop runs on after a match, so if several state names match, the last one is
        // returned.
        if (info.IsName(state.name)) {
            name = state.name;
        }
    }
    return name;
}

float KUtil::GetAnimationDuration(const Engine::Animator* animator) {
    if (!animator) {
        return 0.0f;
    }
    const Engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    // An empty state name is read as no state, so its length is not reported.
    return info.name.empty() ? 0.0f : info.length;
}

float KUtil::GetAnimationNormalTime(const Engine::Animator* animator) {
    return animator ? animator->GetCurrentAnimatorStateInfo(0).normalizedTime : 0.0f;
}

float KUtil::GetAnimationTime(const Engine::Animator* animator) {
    const float duration = GetAnimationDuration(animator);
    // The normalized time is not wrapped: 1.5 over a duration of 2 seconds gives 3, beyond one
    // pass of the state. A caller that wants the position within the pass takes the remainder
    // itself.
    return duration == 0.0f ? 0.0f : duration * GetAnimationNormalTime(animator);
}

}  // namespace Oskel
