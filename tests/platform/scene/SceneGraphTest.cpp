/*
 * Checks the scene graph: references to destroyed objects, sibling order, searches, world and
 * local poses, change stamps and scene loading. Fixture tests build small trees under one runtime,
 * change them and read the result back, using the captured log to count refused calls. Running a
 * frame matters where work is deferred, as with Destroy or a scene load requested during Update. A
 * last test takes its source for Instantiate from the runtime's asset scene, where objects stay
 * asleep.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/SceneQueries.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The id tells otherwise equal components apart, so search results can be compared as lists of
// numbers.
class Marker : public Behaviour {
public:
    explicit Marker(int id = 0) : id(id) {}
    int id;
};
// Not added to any object here, so a search for it must come back empty-handed.
class OtherMarker : public Behaviour {};

class SceneGraphTest : public ::testing::Test {
protected:
    // Declared before the runtime, so messages from the runtime's construction and teardown are
    // captured as well.
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};

    SceneObject* Make(const std::string& name, SceneObject* parent = nullptr) {
        return SceneObject::Create(name, parent ? parent->transform() : nullptr);
    }
    // Keeps the order of the input, so comparing the ids also checks the order in which a search
    // visited the tree.
    static std::vector<int> Ids(const std::vector<Marker*>& markers) {
        std::vector<int> ids;
        for (auto* m : markers)
            ids.push_back(m->id);
        return ids;
    }
};

TEST_F(SceneGraphTest, ReferenceReadsNullOnceDestroyed) {
    SceneObject* object = Make("A");
    Marker* marker = object->AddComponent<Marker>();
    Ref<SceneObject> objectRef(object);
    Ref<Marker> markerRef(marker);
    // A reference converted to a base class must follow the same component, so it has to turn null
    // together with markerRef.
    Ref<Behaviour> baseRef = markerRef;

    Object::Destroy(object);
    EXPECT_TRUE(objectRef) << "deferred destruction keeps the object until the frame ends";
    host_.RunFrames(1);
    EXPECT_FALSE(objectRef);
    EXPECT_FALSE(markerRef);
    EXPECT_FALSE(baseRef);
    EXPECT_EQ(markerRef.get(), nullptr);
    // Tells a reference whose target has died from one that was never set, although both read as
    // null.
    EXPECT_TRUE(markerRef.WasAssigned());
    EXPECT_TRUE(markerRef == nullptr);
}

TEST_F(SceneGraphTest, DestroyingAComponentLeavesTheObject) {
    SceneObject* object = Make("A");
    Ref<Marker> marker(object->AddComponent<Marker>());
    Object::DestroyImmediate(marker.get());
    EXPECT_FALSE(marker);
    EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
    EXPECT_NE(object->transform(), nullptr);
    // The request is refused and logged. It accounts for the single error below, since destroying
    // the Marker is legitimate and logs nothing.
    Object::DestroyImmediate(object->transform());
    EXPECT_NE(object->transform(), nullptr) << "a Transform is never destroyed on its own";
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 1u);
}

TEST_F(SceneGraphTest, DelayedDestroyUsesScaledTime) {
    Ref<SceneObject> object(Make("A"));
    // The host advances 0.1 per frame: after four frames 0.4 has passed and the object lives, and
    // the fifth reaches the delay of 0.5.
    Object::Destroy(object.get(), 0.5f);
    host_.RunFrames(4);
    EXPECT_TRUE(object);
    host_.RunFrames(1);
    EXPECT_FALSE(object);
}

TEST_F(SceneGraphTest, ChildrenKeepSiblingOrderAndCanBeReordered) {
    SceneObject* root = Make("Root");
    Make("A", root);
    Make("B", root);
    Make("C", root);
    // Rebuilt on each call from the current child order, so it reflects every move made in
    // between.
    auto names = [&] {
        std::string s;
        for (int i = 0; i < root->childCount(); ++i)
            s += root->GetChild(i)->name();
        return s;
    };
    EXPECT_EQ(names(), "ABC");
    root->transform()->Find("A")->SetAsLastSibling();
    EXPECT_EQ(names(), "BCA");
    // A negative index is clamped to 0, so A goes from last to first and BCA becomes ABC.
    root->transform()->Find("A")->SetSiblingIndex(-5);
    EXPECT_EQ(names(), "ABC");
    // C moves from index 2 to 1 and pushes B to 2, which the next check confirms.
    root->transform()->Find("C")->SetSiblingIndex(1);
    EXPECT_EQ(names(), "ACB");
    EXPECT_EQ(root->transform()->Find("B")->GetSiblingIndex(), 2);
    // With three children the valid indices are 0 to 2; anything outside gives null, not an error.
    EXPECT_EQ(root->GetChild(3), nullptr);
    EXPECT_EQ(root->GetChild(-1), nullptr);
}

TEST_F(SceneGraphTest, FindsWalkDepthFirstAndHonourInactive) {
    //  Root(1) ─ A(2) ─ A1(3, inactive) ─ A1a(4)
    //          └ B(5)
    SceneObject* root = Make("Root");
    root->AddComponent<Marker>(1);
    SceneObject* a = Make("A", root);
    a->AddComponent<Marker>(2);
    SceneObject* a1 = Make("A1", a);
    a1->AddComponent<Marker>(3);
    Make("A1a", a1)->AddComponent<Marker>(4);
    SceneObject* b = Make("B", root);
    b->AddComponent<Marker>(5);
    a1->SetActive(false);

    // Only A1 was switched off, but A1a below it is inactive through its parent, so both 3 and 4
    // are missing.
    EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>()), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Ids(root->GetComponentsInChildren<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(a->GetComponentInChildren<OtherMarker>(true), nullptr);
    // The upward search begins at the object itself, so it finds A1a's own Marker, 4, before its
    // parent's 3.
    EXPECT_EQ(
        root->transform()->Find("A/A1/A1a")->GetComponent<Marker>()->GetComponentInParent<Marker>(true)->id,
        4);
    // Upward order runs from the object to the root, the reverse of the order found when searching
    // down this branch.
    EXPECT_EQ(Ids(root->transform()->Find("A/A1/A1a")->sceneObject()->GetComponentsInParent<Marker>(true)),
              (std::vector<int>{4, 3, 2, 1}));
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>()), (std::vector<int>{1, 2, 5}));
    EXPECT_EQ(Ids(FindObjectsOfType<Marker>(true)), (std::vector<int>{1, 2, 3, 4, 5}));
    // Returns the first match in the same depth-first order.
    EXPECT_EQ(FindObjectOfType<Marker>()->id, 1);

    EXPECT_EQ(SceneObject::Find("B"), b);
    EXPECT_EQ(SceneObject::Find("A1"), nullptr) << "inactive objects are not found by name";
    // A name with slashes is a path starting from a root object.
    EXPECT_EQ(SceneObject::Find("Root/A"), a);
    // The path leads through the inactive A1, so the global search finds nothing, while a lookup
    // from a Transform would succeed.
    EXPECT_EQ(SceneObject::Find("Root/A/A1/A1a"), nullptr);
    EXPECT_EQ(root->transform()->Find("A/A1"), a1->transform()) << "a child lookup sees inactive children";
    EXPECT_EQ(root->transform()->Find("A/missing"), nullptr);
}

TEST_F(SceneGraphTest, ParentingKeepsWorldPoseUnlessAskedNotTo) {
    SceneObject* parent = Make("Parent");
    parent->transform()->SetPosition({10, 0, 0});
    parent->transform()->SetRotation(Quaternion::Euler(0, 90, 0));
    parent->transform()->SetLocalScale({2, 2, 2});
    SceneObject* child = Make("Child");
    // The child stands 5 along world Z from the parent. The parent is turned 90 degrees about Y,
    // so world +Z is its local -X, and its scale of 2 halves the distance: the local position
    // becomes (-2.5, 0, 0).
    child->transform()->SetPosition({10, 0, 5});

    child->transform()->SetParent(parent->transform());
    EXPECT_TRUE(child->transform()->position() == Vector3(10, 0, 5));
    EXPECT_TRUE(child->transform()->localPosition() == Vector3(-2.5f, 0, 0));
    // The world scale stays 1 under a parent scaled by 2, so keeping the world pose includes the
    // size.
    EXPECT_TRUE(child->transform()->lossyScale() == Vector3(1, 1, 1));

    // With false the local values are kept and read anew, so the former local (-2.5, 0, 0) is now
    // the world position.
    child->transform()->SetParent(nullptr, false);
    EXPECT_TRUE(child->transform()->position() == Vector3(-2.5f, 0, 0));
    EXPECT_EQ(child->parent(), nullptr);
}

// Whatever can move an object in the world gives it, and everything below it, a later chain stamp;
// reading it does not. The physics world relies on this to leave unmoved colliders alone.
TEST_F(SceneGraphTest, EveryChangeOfPlacementRaisesTheChainStamp) {
    // One way to alter placement. The callback gets the top of a chain, its lowest object and an
    // unrelated object that can serve as a new parent.
    struct Case {
        const char* name;
        std::function<void(Transform& top, Transform& leaf, Transform& elsewhere)> change;
    };
    const std::vector<Case> cases = {
        {"local position",
         [](Transform&, Transform& leaf, Transform&) {
             leaf.SetLocalPosition({1, 0, 0});
         }},
        {"local rotation",
         [](Transform&, Transform& leaf, Transform&) { leaf.SetLocalRotation(Quaternion::Euler(0, 90, 0)); }},
        {"local scale",
         [](Transform&, Transform& leaf, Transform&) {
             leaf.SetLocalScale({2, 2, 2});
         }},
        {"local euler angles",
         [](Transform&, Transform& leaf, Transform&) {
             leaf.SetLocalEulerAngles({0, 0, 45});
         }},
        {"world position",
         [](Transform&, Transform& leaf, Transform&) {
             leaf.SetPosition({0, 3, 0});
         }},
        {"world rotation",
         [](Transform&, Transform& leaf, Transform&) { leaf.SetRotation(Quaternion::Euler(10, 0, 0)); }},
        {"translate",
         [](Transform&, Transform& leaf, Transform&) {
             leaf.Translate({0, 0, 1});
         }},
        {"rotate",
         [](Transform&, Transform& leaf, Transform&) {
             leaf.Rotate({0, 30, 0});
         }},
        {"an ancestor moves",
         [](Transform& top, Transform&, Transform&) {
             top.SetLocalPosition({0, 0, 5});
         }},
        {"an ancestor scales",
         [](Transform& top, Transform&, Transform&) {
             top.SetLocalScale({3, 1, 1});
         }},
        {"new parent, world kept",
         [](Transform&, Transform& leaf, Transform& elsewhere) { leaf.SetParent(&elsewhere, true); }},
        {"new parent, local kept",
         [](Transform&, Transform& leaf, Transform& elsewhere) { leaf.SetParent(&elsewhere, false); }},
        {"to the root", [](Transform&, Transform& leaf, Transform&) { leaf.SetParent(nullptr, false); }},
        {"an ancestor is re-parented",
         [](Transform& top, Transform&, Transform& elsewhere) { top.SetParent(&elsewhere, false); }},
    };
    for (const Case& c : cases) {
        // Every case builds its own objects, so no earlier change has touched the chain under
        // test.
        SceneObject* top = Make(std::string("Top ") + c.name);
        // Lies between the two ends and is never changed itself, so a change at the top has to
        // reach the leaf across two levels.
        SceneObject* middle = Make("Middle", top);
        SceneObject* leaf = Make("Leaf", middle);
        SceneObject* elsewhere = Make("Elsewhere");
        Transform& leafTransform = *leaf->transform();
        // Taken after the tree is complete, since building it sets parents and may raise stamps
        // too.
        const std::uint64_t before = leafTransform.ChainStamp();
        (void)leafTransform.position();
        (void)leafTransform.rotation();
        (void)leafTransform.lossyScale();
        EXPECT_EQ(leafTransform.ChainStamp(), before) << c.name << ": reading changed the stamp";
        // The static stamp must be at least as late as the leaf's chain stamp, both here and after
        // the change.
        EXPECT_GE(Transform::LatestChangeStamp(), before) << c.name;
        // Re-parenting counts as a change in its own right: the stamp must rise even when the
        // world pose is kept.
        c.change(*top->transform(), leafTransform, *elsewhere->transform());
        EXPECT_GT(leafTransform.ChainStamp(), before) << c.name;
        EXPECT_GE(Transform::LatestChangeStamp(), leafTransform.ChainStamp()) << c.name;
    }
}

TEST_F(SceneGraphTest, ACopyGetsItsOwnStampNotItsOriginals) {
    SceneObject* original = Make("Original");
    original->transform()->SetLocalPosition({1, 2, 3});
    const std::uint64_t originalStamp = original->transform()->changeStamp();
    SceneObject* copy = Instantiate(*original);
    // The copy has the same position as the original, yet its stamp must be later, so anything
    // that compares stamps sees it as new.
    EXPECT_GT(copy->transform()->changeStamp(), originalStamp);
    // Copying reads the original without marking it as changed.
    EXPECT_EQ(original->transform()->changeStamp(), originalStamp);
}

TEST_F(SceneGraphTest, ParentingUnderItsOwnSubtreeIsRefused) {
    SceneObject* a = Make("A");
    SceneObject* b = Make("B", a);
    // This call and the next would each close a loop in the parent chain, B under itself and then
    // A under its own child. Both are refused with one error each, and the existing parents stay
    // as they were.
    b->transform()->SetParent(b->transform());
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(b->parent(), a);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 2u);
}

TEST_F(SceneGraphTest, WorldAndLocalConversionsRoundTrip) {
    SceneObject* parent = Make("Parent");
    parent->transform()->SetLocalPosition({1, 2, 3});
    parent->transform()->SetLocalRotation(Quaternion::Euler(30, 45, 10));
    // Uneven scale combined with rotation makes the order of the operations matter, so an error in
    // it would show in the comparison with the matrices.
    parent->transform()->SetLocalScale({2, 1, 0.5f});
    SceneObject* child = Make("Child", parent);
    child->transform()->SetLocalPosition({0.5f, -1, 4});
    child->transform()->SetLocalRotation(Quaternion::Euler(0, -20, 0));
    Transform* t = child->transform();

    const Vector3 point(3, -2, 7);
    EXPECT_TRUE(t->InverseTransformPoint(t->TransformPoint(point)) == point);
    EXPECT_TRUE(t->TransformPoint(point) == t->localToWorldMatrix().MultiplyPoint3x4(point));
    EXPECT_TRUE(t->worldToLocalMatrix().MultiplyPoint3x4(t->TransformPoint(point)) == point);
    // Points, directions and vectors have separate conversion pairs, and each inverse is tested
    // against its own forward call.
    EXPECT_TRUE(t->InverseTransformDirection(t->TransformDirection(Vector3::up)) == Vector3::up);
    EXPECT_TRUE(t->InverseTransformVector(t->TransformVector(point)) == point);
    // The local origin maps to the object's world position.
    EXPECT_TRUE(t->position() == t->TransformPoint(Vector3::zero));
    EXPECT_TRUE(t->forward() == t->TransformDirection(Vector3::forward));
}

TEST_F(SceneGraphTest, RotateAroundAndLookAt) {
    Transform* t = Make("A")->transform();
    t->SetPosition({1, 0, 0});
    // A quarter turn about world Y takes (1, 0, 0) to (0, 0, -1). The object turns along with it,
    // so its forward goes from +Z to +X.
    t->RotateAround(Vector3::zero, Vector3::up, 90);
    EXPECT_TRUE(t->position() == Vector3(0, 0, -1));
    EXPECT_TRUE(t->forward() == Vector3(1, 0, 0));

    // Seen from (0, 0, -1), the target lies straight along +Z, so the earlier turn is undone.
    t->LookAt(Vector3(0, 0, 5));
    EXPECT_TRUE(t->forward() == Vector3(0, 0, 1));
    EXPECT_TRUE(t->up() == Vector3::up);
    t->SetEulerAngles({0, 450, 0});
    // Angles read back within one turn: 450 - 360 = 90. The tolerance allows for rounding in the
    // conversion.
    EXPECT_NEAR(t->eulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(SceneGraphTest, SceneLoadKeepsOnlyTheSurvivors) {
    SceneObject* keeper = Make("Keeper");
    Object::DontDestroyOnLoad(keeper);
    Ref<SceneObject> gone(Make("Gone"));
    SceneObject* nested = Make("Nested", keeper);
    Object::DontDestroyOnLoad(nested);  // not a root: only warned about
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Warning).size(), 1u);

    // Filled from Awake during the load and declared outside the component, so the result can be
    // read here.
    std::vector<std::string> awakeSawLoaded;
    struct Probe : Behaviour {
        std::vector<std::string>* seen = nullptr;
        void Awake() override {
            seen->push_back(SceneObject::Find("Second") ? "sibling ready" : "sibling missing");
        }
    };
    // A provider builds the scene named and returns true, or returns false for a name it does not
    // know.
    runtime_.AddSceneProvider([&](std::string_view name) {
        if (name != "Level")
            return false;
        // seen is assigned after AddComponent returns, which works only because waking is held
        // back during a load; an immediate Awake would use the null pointer.
        SceneObject::Create("First")->AddComponent<Probe>()->seen = &awakeSawLoaded;
        // Created after First, so the probe finds it only if waking waits until the provider has
        // finished.
        SceneObject::Create("Second");
        return true;
    });

    // No provider accepts this name, so the load must fail before anything is torn down.
    EXPECT_FALSE(runtime_.LoadScene("Nowhere"));
    EXPECT_TRUE(gone) << "a failed load changes nothing";
    EXPECT_TRUE(runtime_.LoadScene("Level"));
    EXPECT_FALSE(gone);
    EXPECT_NE(SceneObject::Find("Keeper"), nullptr);
    // Nested survives as a child of Keeper; its own request to be kept was turned down.
    EXPECT_NE(SceneObject::Find("Keeper/Nested"), nullptr);
    EXPECT_NE(SceneObject::Find("First"), nullptr);
    EXPECT_EQ(runtime_.activeScene().name(), "Level");
    EXPECT_EQ(awakeSawLoaded, std::vector<std::string>{"sibling ready"}) << "a loaded scene wakes as a whole";
}

TEST_F(SceneGraphTest, SceneLoadAskedDuringAFrameHappensAtItsEnd) {
    // Accepts the name without creating anything, so the new scene is empty apart from the
    // survivors.
    runtime_.AddSceneProvider([](std::string_view name) { return name == "Next"; });
    struct Loader : Behaviour {
        bool loaded = false;
        std::string sceneDuringUpdate;
        void Update() override {
            if (!loaded) {
                // Set before the load so that a later Update would not request it again.
                loaded = true;
                Runtime::Current()->LoadScene("Next");
                // Read straight after the request, while the old scene must still be the active
                // one.
                sceneDuringUpdate = Runtime::Current()->activeScene().name();
            }
        }
    };
    SceneObject* object = Make("Loader");
    // The component has to survive the load it asks for, because the test reads its fields
    // afterwards.
    Object::DontDestroyOnLoad(object);
    Loader* loader = object->AddComponent<Loader>();
    host_.RunFrames(1);
    // Untitled is the name of the scene that a fresh runtime starts with.
    EXPECT_EQ(loader->sceneDuringUpdate, "Untitled");
    EXPECT_EQ(runtime_.activeScene().name(), "Next");
}

TEST_F(SceneGraphTest, LayerOutsideTheRangeIsRefused) {
    SceneObject* a = Make("A");
    a->SetLayer(5);
    // 32 and -1 both fall outside the range. Each call logs one error and leaves the layer at 5.
    a->SetLayer(32);
    a->SetLayer(-1);
    EXPECT_EQ(a->layer(), 5);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 2u);
}

}  // namespace
}  // namespace Engine

namespace SceneGraphFixtures {
// Described and registered, unlike the Markers above, because Instantiate leaves out components
// that are not registered.
class Waker : public Engine::Behaviour {
public:
    bool woke = false;

private:
    void Awake() override { woke = true; }
    BOOST_DESCRIBE_CLASS(Waker, (Engine::Behaviour), (), (), ())
};
}  // namespace SceneGraphFixtures
ENGINE_REFLECT(SceneGraphFixtures::Waker);

namespace Engine {
namespace {

TEST(AssetSceneTest, TemplatesThereNeverWakeAndAreNotFound) {
    using SceneGraphFixtures::Waker;
    ScopedLogCapture quiet;
    Runtime runtime;
    // The third argument puts the object into the asset scene instead of the active one.
    SceneObject* prefab = runtime.CreateObject("Prefab", nullptr, &runtime.assetScene());
    Waker* waker = prefab->AddComponent<Waker>();
    // Nothing switched the object off; belonging to the asset scene is enough to keep it inactive,
    // so the added component does not wake.
    EXPECT_FALSE(prefab->activeInHierarchy());
    EXPECT_FALSE(waker->woke);
    EXPECT_EQ(SceneObject::Find("Prefab"), nullptr);
    // Even a search that includes inactive objects passes over the asset scene.
    EXPECT_TRUE(FindObjectsOfType<Waker>(true).empty());

    // The copy goes to the active scene, not to the one its source lives in, and therefore wakes
    // before Instantiate returns.
    SceneObject* copy = Instantiate(*prefab);
    EXPECT_EQ(copy->scene(), &runtime.activeScene());
    ASSERT_NE(copy->GetComponent<Waker>(), nullptr);
    EXPECT_TRUE(copy->GetComponent<Waker>()->woke);
    // Waking the copy must not reach back to the template.
    EXPECT_FALSE(waker->woke);
}

}  // namespace
}  // namespace Engine
