#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "framework/util/EngineExtensions.h"
#include "framework/util/KUtil.h"
#include "platform/camera/Camera.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Quaternion.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/scene/LayerNames.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "tests/support/ShippedResources.h"
#include "tests/support/VectorNear.h"

#include <gtest/gtest.h>

namespace SceneHelperFixtures {

class Tag : public Engine::Behaviour {
public:
    int id = 0;

private:
    BOOST_DESCRIBE_CLASS(Tag, (Engine::Behaviour), (id), (), ())
};

}  // namespace SceneHelperFixtures

ENGINE_REFLECT(SceneHelperFixtures::Tag);

namespace Oskel {
namespace {

using Engine::Testing::ExpectNear;

using Engine::SceneObject;
using Engine::Transform;
using Engine::Vector3;
using SceneHelperFixtures::Tag;

class KUtilSceneTest : public ::testing::Test {
protected:
    static SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return SceneObject::Create(name, parent ? parent->transform() : nullptr);
    }
    static Tag* Tagged(SceneObject* object, int id) {
        auto* tag = object->AddComponent<Tag>();
        tag->id = id;
        return tag;
    }
    void Frame() { host_.RunFrames(1); }

    Engine::ScopedLogCapture log_;
    Engine::Runtime runtime_;
    Engine::HeadlessHost host_{runtime_, 1.0 / 60.0};
};

// Root ─ A ─ A1 ─ Target(1)
//      │    └ (inactive) Hidden ─ Target(2)
//      └ Target(3) ─ Target(4)
TEST_F(KUtilSceneTest, HierarchySearchesGoDepthFirstWithEachNameBeforeItsSubtree) {
    SceneObject* root = Make("Root");
    SceneObject* a = Make("A", root);
    SceneObject* a1 = Make("A1", a);
    SceneObject* t1 = Make("Target", a1);
    SceneObject* hidden = Make("Hidden", a);
    SceneObject* t2 = Make("Target", hidden);
    hidden->SetActive(false);
    SceneObject* t3 = Make("Target", root);
    SceneObject* t4 = Make("Target", t3);
    Tag* tag1 = Tagged(t1, 1);
    Tag* tag4 = Tagged(t4, 4);

    EXPECT_EQ(KUtil::FindTransform(root->transform(), "Target"), t1->transform())
        << "the grandchild of the first child comes before the second child";
    EXPECT_EQ(KUtil::FindTransform(root, "A1"), a1->transform());
    EXPECT_EQ(KUtil::FindTransform(root, "Root"), nullptr) << "the parent itself is not searched";
    EXPECT_EQ(KUtil::FindTransform(root, "Missing"), nullptr);
    EXPECT_EQ(KUtil::FindTransform(static_cast<const Transform*>(nullptr), "Target"), nullptr);

    const std::vector<Transform*> all = KUtil::CollectTransforms(root->transform(), "Target");
    EXPECT_EQ(all,
              (std::vector<Transform*>{t1->transform(), t2->transform(), t3->transform(), t4->transform()}));
    std::vector<Transform*> filled{root->transform()};
    KUtil::CollectTransforms(a->transform(), "Target", filled);
    EXPECT_EQ(filled, (std::vector<Transform*>{root->transform(), t1->transform(), t2->transform()}));

    EXPECT_EQ(KUtil::FindTransformComponent<Tag>(root->transform(), "Target"), tag1);
    EXPECT_EQ(KUtil::FindTransformComponent<Tag>(root->transform(), "A1"), nullptr);
    EXPECT_EQ(KUtil::CollectTransformComponent<Tag>(root->transform(), "Target"),
              (std::vector<Tag*>{tag1, tag4}));
}

TEST_F(KUtilSceneTest, DeferredDestructionOfAllChildrenLeavesNoChildAtOnce) {
    SceneObject* parent = Make("Parent");
    Engine::Ref<SceneObject> first = Make("First", parent);
    Engine::Ref<SceneObject> second = Make("Second", parent);
    KUtil::DestroyAllChildren(parent, false);
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(KUtil::FindTransform(parent, "First"), nullptr);
    Frame();
    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
}

TEST_F(KUtilSceneTest, PlacementHelpersParentResetAndMoveChildren) {
    SceneObject* holder = Make("Holder");
    holder->transform()->SetPosition({5, 0, 0});
    SceneObject* made = KUtil::CreateSceneObject("Made", holder->transform(), true);
    EXPECT_EQ(made->name(), "Made");
    EXPECT_EQ(made->transform()->parent(), holder->transform());
    ExpectNear(made->transform()->position(), {5, 0, 0}, "reset onto the parent's origin");
    SceneObject* kept = KUtil::CreateSceneObject("Kept", holder->transform(), false);
    ExpectNear(kept->transform()->position(), {0, 0, 0}, "the world placement kept");

    SceneObject* loose = Make("Loose");
    loose->transform()->SetPosition({1, 2, 3});
    loose->transform()->SetLocalScale({2, 2, 2});
    KUtil::SetParent(holder, loose, true);
    ExpectNear(loose->transform()->position(), {5, 0, 0}, "SetParent with reset");
    ExpectNear(loose->transform()->localScale(), {1, 1, 1}, "SetParent with reset");

    SceneObject* source = Make("Source");
    Tagged(holder, 9);
    KUtil::CopyAllComponents(source, holder, true);
    EXPECT_EQ(holder->transform()->childCount(), 0);
    EXPECT_EQ(source->transform()->childCount(), 3);
    EXPECT_EQ(source->GetComponent<Tag>(), nullptr) << "no component is copied";
}

TEST_F(KUtilSceneTest, TheFirstComponentLookupAnswerSticksPerObjectAndType) {
    SceneObject* parent = Make("Parent");
    Tag* parentTag = Tagged(parent, 1);
    SceneObject* child = Make("Child", parent);
    SceneObject* other = Make("Other", parent);

    EXPECT_EQ(KUtil::GetComponentForType<Tag>(child, false), nullptr);
    EXPECT_EQ(KUtil::GetComponentForType<Tag>(child, true), nullptr) << "the first miss sticks";
    Tagged(child, 2);
    EXPECT_EQ(KUtil::GetComponentForType<Tag>(child, false), nullptr) << "the miss sticks after an add too";

    EXPECT_EQ(KUtil::GetComponentForType<Tag>(other, true), parentTag);
    Tag* own = Tagged(other, 3);
    EXPECT_EQ(KUtil::GetComponentForType<Tag>(other->transform(), false), parentTag);
    // A remembered component destroyed since is never handed out: it is looked up again.
    Engine::Object::DestroyImmediate(parentTag);
    EXPECT_EQ(KUtil::GetComponentForType<Tag>(other, false), own);
    EXPECT_EQ(KUtil::GetComponentForType<Tag>(static_cast<const SceneObject*>(nullptr)), nullptr);
}

TEST_F(KUtilSceneTest, LayerMasksTestBitLayerAnd31AndLayersMoveByName) {
    struct Case {
        std::int32_t mask;
        int layer;
        bool expected;
    };
    constexpr std::int32_t kBit31 = std::numeric_limits<std::int32_t>::min();
    const Case cases[] = {
        {1 << 1, 33, true},   {1 << 1, 1, true},  {1 << 1, 2, false}, {kBit31, -1, true},
        {~kBit31, -1, false}, {1, 32, true},      {1, 0, true},       {kBit31, 31, true},
        {-1, -33, true},      {1 << 3, 35, true}, {0, 33, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(KUtil::InLayerMask(c.mask, c.layer), c.expected) << c.mask << " layer " << c.layer;
        EXPECT_EQ(EngineExtensions::Contains(c.mask, c.layer), c.expected) << c.mask << " layer " << c.layer;
    }
    static_assert(KUtil::InLayerMask(2, 33) && !KUtil::InLayerMask(2, 34));

    Engine::LayerNames::ResetUserLayerNames();
    ASSERT_TRUE(Engine::LayerNames::SetUserLayerName(8, "Board"));
    SceneObject* root = Make("Root");
    SceneObject* child = Make("Child", root);
    SceneObject* grandchild = Make("Grandchild", child);
    child->SetActive(false);
    KUtil::MoveToLayer(root, "Board");
    for (const SceneObject* object : {root, child, grandchild}) {
        EXPECT_EQ(object->layer(), 8) << object->name();
    }
    KUtil::SetLayer(root, "No Such Layer");
    EXPECT_EQ(grandchild->layer(), 8) << "an unknown name changes nothing";
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Warning).size(), 1u);
    KUtil::MoveToLayer(root, 5);
    EXPECT_EQ(grandchild->layer(), 5);
    Engine::LayerNames::ResetUserLayerNames();
}

TEST_F(KUtilSceneTest, CornersAndTransformedBounds) {
    const Engine::Bounds unitAtFive({5, 0, 0}, {1, 1, 1});
    const std::vector<Vector3> expectedAroundOrigin = {
        {-0.5f, -0.5f, -0.5f}, {-0.5f, -0.5f, 0.5f}, {-0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, 0.5f},
        {0.5f, -0.5f, -0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, -0.5f},  {0.5f, 0.5f, 0.5f}};
    const std::vector<Vector3> around = KUtil::GetCorners(unitAtFive, false);
    const std::vector<Vector3> placed = KUtil::GetCorners(unitAtFive, true);
    ASSERT_EQ(around.size(), 8u);
    ASSERT_EQ(placed.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i) {
        ExpectNear(around[i], expectedAroundOrigin[i], "corner " + std::to_string(i) + " around the origin");
        ExpectNear(placed[i], expectedAroundOrigin[i] + Vector3(5, 0, 0), "corner " + std::to_string(i));
    }

    // Moved to (10, 0, 0), a quarter turn about y, twice as wide: local x runs along world -z.
    SceneObject* frame = Make("Frame");
    frame->transform()->SetPosition({10, 0, 0});
    frame->transform()->SetRotation(Engine::Quaternion::Euler(0, 90, 0));
    frame->transform()->SetLocalScale({2, 1, 1});
    const Engine::Bounds local({1, 0, 0}, {2, 4, 6});
    const Engine::Bounds world = KUtil::TransformBounds(frame->transform(), local);
    ExpectNear(world.center, {10, 0, -2}, "world centre");
    ExpectNear(world.size(), {6, 4, 4}, "world size");
    const Engine::Bounds back = KUtil::InverseTransformBounds(frame->transform(), world);
    ExpectNear(back.center, local.center, "back to local: centre");
    ExpectNear(back.size(), local.size(), "back to local: size");
}

TEST_F(KUtilSceneTest, QuadMeshesAndTheBoundingBoxThatReachesBackToTheOrigin) {
    const auto mesh = KUtil::CreateQuadMesh(4, 2);
    EXPECT_EQ(mesh->vertices(), (std::vector<Vector3>{{-2, -1, 0}, {-2, 1, 0}, {2, -1, 0}, {2, 1, 0}}));
    EXPECT_EQ(mesh->uv(), (std::vector<Engine::Vector2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(mesh->triangles(), (std::vector<std::uint32_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(mesh->normals(), std::vector<Vector3>(4, Vector3(0, 0, 1)));
    ExpectNear(mesh->bounds().size(), {4, 2, 0}, "quad bounds");

    SceneObject* quad = KUtil::CreateQuad("Quad", 1, 3);
    auto* renderer = quad->GetComponent<Engine::MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    const Engine::Ref<Engine::Mesh> drawn = renderer->drawnMesh();
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->vertices().front(), Vector3(-0.5f, -1.5f, 0));
    Engine::Object::DestroyImmediate(quad);
    EXPECT_FALSE(drawn) << "the quad's mesh goes with the quad";

    SceneObject* model = Make("Model");
    model->transform()->SetPosition({100, 2, 0});
    model->AddComponent<Engine::MeshRenderer>()->meshName = "Box";
    SceneObject* hidden = Make("Hidden", model);
    hidden->transform()->SetLocalPosition({-300, 0, 0});
    hidden->AddComponent<Engine::MeshRenderer>()->meshName = "Box";
    hidden->SetActive(false);
    const Engine::Bounds box = KUtil::FindBoundingBox(model);
    ExpectNear(box.min(), {0, 0, -0.5f}, "min: back to the origin");
    ExpectNear(box.max(), {100.5f, 2.5f, 0.5f}, "max");

    EXPECT_EQ(KUtil::MakeBoundingBoxLine(model)->name(), "BoundingBox");
}

TEST_F(KUtilSceneTest, ScreenRaysByLayerNameAndMaskAndTheGround) {
    Engine::Screen::SetResolution(800, 600);
    Engine::LayerNames::ResetUserLayerNames();
    ASSERT_TRUE(Engine::LayerNames::SetUserLayerName(8, "Board"));
    SceneObject* eye = Make("Eye");
    eye->SetTag(Engine::Camera::kMainCameraTag);
    auto* camera = eye->AddComponent<Engine::Camera>();
    camera->farClipPlane = 100000.0f;
    SceneObject* nearBox = Make("Near");
    nearBox->transform()->SetPosition({0, 0, 5});
    nearBox->AddComponent<Engine::BoxCollider>();
    nearBox->SetLayer(8);
    SceneObject* farBox = Make("Far");
    farBox->transform()->SetPosition({0, 0, 50000});
    farBox->AddComponent<Engine::BoxCollider>();
    Frame();
    const Vector3 centre(400, 300, 0);

    struct Case {
        const char* name;
        std::string layerName;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        {"all layers, 99999 units", "", {"Near", "Far"}},
        {"the board layer", "Board", {"Near"}},
        {"the default layer", "Default", {"Far"}},
        {"an unnamed layer", "Water", {}},
        {"an unknown name", "Nothing", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> names;
        for (const Engine::RaycastHit& hit : KUtil::RaycastAllScreen(camera, centre, c.layerName)) {
            names.push_back(hit.collider->sceneObject()->name());
        }
        EXPECT_EQ(names, c.hits) << c.name;
        Engine::RaycastHit nearest;
        EXPECT_EQ(KUtil::RaycastScreen(centre, nearest, c.layerName), !c.hits.empty()) << c.name;
        if (!c.hits.empty()) {
            EXPECT_EQ(nearest.collider->sceneObject()->name(), c.hits.front()) << c.name;
        }
    }
    EXPECT_EQ(log_.Sink().Texts(Engine::LogLevel::Warning).size(), 2u) << "the unknown name, once per cast";

    // By mask: 9999 units, so the far box is out of reach.
    Engine::RaycastHit hit;
    EXPECT_TRUE(KUtil::RaycastScreen(centre, hit, Engine::Physics::kAllLayers));
    EXPECT_EQ(KUtil::RaycastScreenAll(centre, Engine::Physics::kAllLayers).size(), 1u);
    EXPECT_FALSE(KUtil::RaycastScreen(centre, hit, std::int32_t{1} << 0)) << "the near box is on layer 8";

    struct Ground {
        const char* name;
        Vector3 position;
        Vector3 euler;
        bool hits;
        Vector3 point;
    };
    const Ground grounds[] = {
        {"looking down at 45 degrees", {0, 10, -10}, {45, 0, 0}, true, {0, 0, 0}},
        {"looking straight down", {3, 7, 4}, {90, 0, 0}, true, {3, 0, 4}},
        {"looking up", {0, 10, 0}, {-90, 0, 0}, false, {0, 0, 0}},
        {"looking along the horizon", {0, 10, 0}, {0, 0, 0}, false, {0, 0, 0}},
    };
    for (const Ground& g : grounds) {
        eye->transform()->SetPosition(g.position);
        eye->transform()->SetRotation(Engine::Quaternion::Euler(g.euler));
        Vector3 point{9, 9, 9};
        EXPECT_EQ(KUtil::RaycastGround(camera, centre, point), g.hits) << g.name;
        ExpectNear(point, g.point, g.name, 1e-2f);
    }
    Vector3 none{9, 9, 9};
    EXPECT_FALSE(KUtil::RaycastGround(nullptr, centre, none));
    EXPECT_EQ(none, Vector3::zero);
    Engine::LayerNames::ResetUserLayerNames();
}

TEST_F(KUtilSceneTest, ParticlesSpritesTextAndTheCameraPlaceholders) {
    Engine::Testing::UseShippedResources();
    SceneObject* effect = Make("Effect");
    auto* particles = effect->AddComponent<Engine::ParticleSystem>();
    particles->playOnAwake = false;
    effect->SetActive(false);
    KUtil::SetParticlesActive(effect, true);
    EXPECT_TRUE(effect->activeSelf());
    EXPECT_TRUE(particles->isPlaying());
    KUtil::SetParticlesActive(effect, false);
    EXPECT_TRUE(particles->isPaused());
    EXPECT_TRUE(effect->activeSelf()) << "pausing leaves the object active";

    Engine::SpriteRenderer* view = KUtil::NewSpriteView("Face", "UI/Player/Face1");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->sceneObject()->name(), "Face");
    EXPECT_TRUE(view->sprite) << "the picture is loaded from the resource folder";

    SceneObject* label = KUtil::MakeWorldText("₩1,000", {1, 2, 3}, Engine::Color::red);
    auto* text = label->GetComponent<Engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "₩1,000");
    EXPECT_EQ(text->color, Engine::Color::red);
    ExpectNear(label->transform()->position(), {1, 2, 3}, "world text");

    SceneObject* pawn = Make("Pawn");
    EXPECT_EQ(KUtil::FindCamera(pawn), nullptr);
    EXPECT_EQ(KUtil::FindCamera(pawn), nullptr);
    EXPECT_EQ(log_.Sink().Count(Engine::LogLevel::Warning,
                                "No camera exists with the CameraMonitor component. Has this component been "
                                "added to a camera?"),
              2);
    EXPECT_EQ(KUtil::SearchForCamera(pawn), nullptr);
}

}  // namespace
}  // namespace Oskel
