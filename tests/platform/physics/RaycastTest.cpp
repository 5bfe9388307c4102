/*
 * Checks physics ray queries, how soon they see changed colliders, and the camera maths that turns
 * a screen point into a ray. The ray tests share three boxes on the z axis and mostly query
 * without running a frame, so they also show that new, moved or disabled colliders count at once.
 * The sync test builds a runtime per case, lets the world go quiet, changes one thing and measures
 * the distance to the box again. The camera tests aim a tagged camera at the origin, check
 * projection both ways, and then send rays through projected points to pick objects.
 */
#include <functional>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/host/HeadlessHost.h"
#include "platform/input/Screen.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

// The tolerance applies to x, y and z separately, not to the distance between the points.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-3f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Keeps the order of the hits, so comparing the result checks order and content together. A hit
// without a collider becomes "(none)", which shows up as a mismatch instead of a null dereference.
std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
    std::vector<std::string> names;
    for (const RaycastHit& hit : hits) {
        names.push_back(hit.collider ? hit.collider->sceneObject()->name() : "(none)");
    }
    return names;
}

// Unit boxes "Far" (z 15), "Near" (z 5) and "Middle" (z 10) on the z axis, made in that order so
// the hit order cannot come from the order of creation.
class RaycastTest : public ::testing::Test {
protected:
    void SetUp() override {
        Make("Far", {0, 0, 15});
        Make("Near", {0, 0, 5});
        middle_ = Make("Middle", {0, 0, 10});
    }

    // The collider keeps its default size, which the tests take to be a unit cube: its faces lie
    // 0.5 from the given position.
    SceneObject* Make(const char* name, const Vector3& position) {
        SceneObject* object = SceneObject::Create(name);
        object->transform()->SetPosition(position);
        object->AddComponent<BoxCollider>();
        return object;
    }

    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.02};
    // Kept because tests move this box, change its layer or disable it.
    SceneObject* middle_ = nullptr;
};

TEST_F(RaycastTest, RaycastAllReportsEveryColliderNearestFirst) {
    const std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Near", "Middle", "Far"}));
    // Distances run to the near face, not the centre: the box at z 5 is entered at 5 - 0.5 = 4.5.
    // The other two follow the same way, 9.5 and 14.5.
    EXPECT_NEAR(hits[0].distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 9.5f, 1e-3f);
    EXPECT_NEAR(hits[2].distance, 14.5f, 1e-3f);
    ExpectNear(hits[0].point, {0, 0, 4.5f});
    // The normal points out of the face that was hit, back towards the ray's origin.
    ExpectNear(hits[0].normal, {0, 0, -1});
    // Without a rigidbody the hit's transform is the collider's own;
    // HitsOnABodyNameTheChildColliderAndTheBody covers the other case.
    EXPECT_EQ(hits[0].transform(), hits[0].collider->transform());
    EXPECT_EQ(hits[0].rigidbody(), nullptr);
}

TEST_F(RaycastTest, DistanceAndLayerMaskLimitTheHits) {
    struct Case {
        const char* name;
        float maxDistance;
        int layerMask;
        std::vector<std::string> expected;
    };
    middle_->SetLayer(8);
    // Bit n of the mask stands for layer n, so 1 << 8 selects layer 8 and its complement selects
    // the rest. A limit of 10 takes in Middle, whose near face is at 9.5, but not Far at 14.5; a
    // limit of 4 stops before Near at 4.5.
    const std::vector<Case> cases = {
        {"to 10", 10.0f, Physics::kAllLayers, {"Near", "Middle"}},
        {"short of the first", 4.0f, Physics::kAllLayers, {}},
        {"without layer 8", 100.0f, ~(1 << 8), {"Near", "Far"}},
        {"only layer 8", 100.0f, 1 << 8, {"Middle"}},
        {"no layers", 100.0f, 0, {}},
        {"zero distance", 0.0f, Physics::kAllLayers, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), c.maxDistance, c.layerMask)),
                  c.expected);
    }
    // The "Ignore Raycast" layer is left out unless asked for.
    middle_->SetLayer(Physics::kIgnoreRaycastLayer);
    // No mask is passed here, so this checks what the default one leaves out.
    EXPECT_EQ(Names(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}))),
              (std::vector<std::string>{"Near", "Far"}));
}

TEST_F(RaycastTest, RaycastFindsTheNearestAndSeesMovesAtOnce) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Near");
    // Nothing lies on the negative z side, so the same origin with the direction reversed must
    // miss.
    EXPECT_FALSE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, -1})));

    // A static collider moved by its transform is found where it is now, before any step.
    middle_->transform()->SetPosition({0, 0, 2});
    // Middle now has its near face at 2 - 0.5 = 1.5, ahead of Near at 4.5. No frame has run since
    // the move, so the query itself has to take the new place into account.
    ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {0, 0, 1}), hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Middle");
    EXPECT_NEAR(hit.distance, 1.5f, 1e-3f);

    // Disabled, it is gone; triggers are hit like any collider.
    middle_->GetComponent<BoxCollider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Near");
    SceneObject* zone = SceneObject::Create("Zone");
    zone->transform()->SetPosition({0, 0, 3});
    // The zone at z 3 is ahead of Near, so a query that skipped triggers would return Near again.
    zone->AddComponent<SphereCollider>()->isTrigger = true;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, hit));
    EXPECT_EQ(hit.collider->sceneObject()->name(), "Zone");
}

// The world leaves a collider alone while nothing about it has changed; each way of changing one
// after it has been placed (and the world stepped while nothing moved) still reaches the world.
TEST(PhysicsSyncTest, AColliderChangedAfterQuietStepsIsFoundWhereItIsNow) {
    struct Case {
        const char* name;
        std::function<void(SceneObject& box, SceneObject& holder)> change;
        // A negative value marks the case where the box ends up around the origin; the loop then
        // casts from x = -20 instead.
        float distance;  // to the first hit from the origin along +x
        bool onBody;
    };
    // The box starts at x 20 with its near face at 19.5, and the expected distances follow from
    // that. Scaling the holder by 3 makes the half-width 1.5, so 20 - 1.5 = 18.5; a size of 5
    // gives 20 - 2.5 = 17.5; a centre of -4 puts the middle at 16 and the face at 15.5. The last
    // case changes no geometry and only expects the hit to name a body.
    const std::vector<Case> cases = {
        {"nothing changes", [](SceneObject&, SceneObject&) {}, 19.5f, false},
        {"its transform moves",
         [](SceneObject& box, SceneObject&) {
             box.transform()->SetLocalPosition({-10, 0, 0});
         },
         9.5f, false},
        {"its parent moves",
         [](SceneObject&, SceneObject& holder) {
             holder.transform()->SetPosition({30, 0, 0});
         },
         29.5f, false},
        {"its parent scales",
         [](SceneObject&, SceneObject& holder) {
             holder.transform()->SetLocalScale({3, 3, 3});
         },
         18.5f, false},
        {"it is re-parented",
         [](SceneObject& box, SceneObject&) { box.transform()->SetParent(nullptr, false); }, -0.5f, false},
        {"its size changes",
         [](SceneObject& box, SceneObject&) {
             box.GetComponent<BoxCollider>()->size = {5, 5, 5};
         },
         17.5f, false},
        {"its centre changes",
         [](SceneObject& box, SceneObject&) {
             box.GetComponent<BoxCollider>()->center = {-4, 0, 0};
         },
         15.5f, false},
        {"a body is added above it",
         [](SceneObject&, SceneObject& holder) { holder.AddComponent<Rigidbody>()->isKinematic = true; },
         19.5f, true},
    };
    for (const Case& c : cases) {
        // A new runtime per case keeps a box left by one case out of the next one's ray.
        Runtime runtime;
        HeadlessHost host(runtime, 0.1);
        SceneObject* holder = SceneObject::Create("Holder");
        holder->transform()->SetPosition({20, 0, 0});
        SceneObject* box = SceneObject::Create("Box", holder->transform());
        box->AddComponent<BoxCollider>();
        host.RunFrames(3);  // five quiet steps a frame
        c.change(*box, *holder);
        // One more frame gives the world steps in which to notice the change before the ray is
        // cast.
        host.RunFrames(1);
        RaycastHit hit;
        if (c.distance < 0) {
            // At the root with its local place kept: around the origin, so a ray from far away.
            ASSERT_TRUE(Physics::Raycast(Ray({-20, 0, 0}, {1, 0, 0}), hit)) << c.name;
            EXPECT_NEAR(hit.distance, 19.5f, 1e-3f) << c.name;
            // Skips the checks below, whose ray from the origin would start inside the box.
            continue;
        }
        ASSERT_TRUE(Physics::Raycast(Ray({0, 0, 0}, {1, 0, 0}), hit)) << c.name;
        EXPECT_EQ(hit.collider->sceneObject(), box) << c.name;
        EXPECT_NEAR(hit.distance, c.distance, 1e-3f) << c.name;
        // Adding a body to the holder must attach the existing collider of its child, not just
        // colliders added later.
        EXPECT_EQ(hit.rigidbody() != nullptr, c.onBody) << c.name;
    }
}

TEST_F(RaycastTest, HitsOnABodyNameTheChildColliderAndTheBody) {
    SceneObject* body = SceneObject::Create("Body");
    body->transform()->SetPosition({0, 5, 0});
    auto* rigidbody = body->AddComponent<Rigidbody>();
    // Kinematic, so gravity does not pull it off the ray's line at y 5 during the frame below.
    rigidbody->isKinematic = true;
    body->AddComponent<SphereCollider>()->radius = 0.5f;
    SceneObject* arm = SceneObject::Create("Arm", body->transform());
    arm->transform()->SetLocalPosition({3, 0, 0});
    arm->AddComponent<BoxCollider>();
    host_.RunFrames(1);

    const std::vector<RaycastHit> hits = Physics::RaycastAll(Ray({-10, 5, 0}, {1, 0, 0}));
    // The fixture's boxes reach up to y 0.5, so the ray at y 5 passes over them and meets just
    // these two colliders.
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Body", "Arm"}));
    // The arm's centre is at x 3 and its near face at 2.5, which is 12.5 from the ray's start at
    // -10.
    EXPECT_NEAR(hits[1].distance, 12.5f, 1e-3f);
    EXPECT_EQ(hits[1].rigidbody(), rigidbody);
    // With a body above the collider, the hit's transform is the body's, while hit.collider still
    // leads to the arm.
    EXPECT_EQ(hits[1].transform(), body->transform());
}

TEST_F(RaycastTest, BadRaysAreLoggedAndHitNothing) {
    ScopedLogCapture capture;
    // A direction of zero length, a NaN origin and a NaN maximum distance are each refused with
    // one error, which makes the three counted at the end.
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 0})).empty());
    EXPECT_FALSE(Physics::Raycast(Ray({std::nanf(""), 0, 0}, {0, 0, 1})));
    EXPECT_TRUE(Physics::RaycastAll(Ray({0, 0, 0}, {0, 0, 1}), std::nanf("")).empty());
    EXPECT_EQ(capture.Sink().Texts(LogLevel::Error).size(), 3u);
}

// A camera at (0, 10, -10) looking down at the origin, on a 800 x 600 screen.
class CameraTest : public ::testing::Test {
protected:
    // The tag is what lets Camera::main() find this camera. Seen from here the origin lies at the
    // centre of the screen, 45 degrees down and sqrt(200), about 14.14, away.
    void SetUp() override {
        Screen::SetResolution(800, 600);
        SceneObject* object = SceneObject::Create("Main Camera");
        object->SetTag(Camera::kMainCameraTag);
        object->transform()->SetPosition({0, 10, -10});
        object->transform()->LookAt(Vector3::zero);
        camera_ = object->AddComponent<Camera>();
    }

    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.02};
    Camera* camera_ = nullptr;
};

TEST_F(CameraTest, ProjectsAndUnprojectsPoints) {
    for (const bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera_->orthographic = orthographic;
        const Vector3 centre = camera_->WorldToScreenPoint(Vector3::zero);
        // The z of a screen point is its depth in front of the camera, in world units; x and y are
        // pixels, here half of 800 and 600.
        ExpectNear(centre, {400, 300, std::sqrt(200.0f)});
        for (const Vector3 point : {Vector3(1, 2, 3), Vector3(-4, 0.5f, 2), Vector3(3, -1, -2)}) {
            SCOPED_TRACE(point.x);
            // The round trip works because the depth stays in z; without it a pixel would stand
            // for a whole line of points.
            ExpectNear(camera_->ScreenToWorldPoint(camera_->WorldToScreenPoint(point)), point);
            ExpectNear(camera_->ViewportToWorldPoint(camera_->WorldToViewportPoint(point)), point);
        }
        // The projection matrix agrees with the direct maths.
        const Vector3 world(2, 1, 1);
        // Takes the long way: world to camera space, then through the projection matrix to clip
        // space. Dividing by w gives -1 to 1, and (n + 1) / 2 maps that to the viewport's 0 to 1,
        // so 0 becomes 0.5.
        const Vector4 clip = camera_->projectionMatrix() *
                             Vector4(camera_->worldToCameraMatrix().MultiplyPoint3x4(world), 1.0f);
        const Vector3 viewport = camera_->WorldToViewportPoint(world);
        EXPECT_NEAR((clip.x / clip.w + 1) / 2, viewport.x, 1e-4f);
        EXPECT_NEAR((clip.y / clip.w + 1) / 2, viewport.y, 1e-4f);
    }
    // The top of a perspective view at distance d is tan(30 degrees) x d above the centre line.
    camera_->orthographic = false;
    const Vector3 top = camera_->ViewportToWorldPoint({0.5f, 1.0f, 1.0f});
    const Vector3 onAxis = camera_->ViewportToWorldPoint({0.5f, 0.5f, 1.0f});
    // At depth 1 the half-height is tan(30 degrees), about 0.577, so this relies on a default
    // vertical field of view of 60 degrees.
    EXPECT_NEAR((top - onAxis).magnitude(), std::tan(30.0f * Mathf::Deg2Rad), 1e-4f);
}

TEST_F(CameraTest, ARayThroughTheScreenPicksTheColliderUnderThePointer) {
    SceneObject* left = SceneObject::Create("Left");
    left->transform()->SetPosition({-3, 0, 0});
    left->AddComponent<BoxCollider>();
    SceneObject* right = SceneObject::Create("Right");
    right->transform()->SetPosition({3, 0, 0});
    right->AddComponent<BoxCollider>();
    host_.RunFrames(1);

    for (const bool orthographic : {false, true}) {
        SCOPED_TRACE(orthographic ? "orthographic" : "perspective");
        camera_->orthographic = orthographic;
        Camera* main = Camera::main();
        ASSERT_EQ(main, camera_);
        for (SceneObject* target : {left, right}) {
            // Projecting the target's centre and casting back through that pixel must hit the
            // target, which ties the two directions of the camera maths to the physics query.
            const Vector3 pointer = main->WorldToScreenPoint(target->transform()->position());
            const Ray ray = main->ScreenPointToRay(pointer);
            const std::vector<RaycastHit> hits = Physics::RaycastAll(ray);
            // Exactly one hit: the ray to one box must not cross the other.
            ASSERT_EQ(hits.size(), 1u);
            EXPECT_EQ(hits[0].collider->sceneObject(), target);
        }
        // The centre of the screen looks at the origin, in the gap between the boxes, which begin
        // at x -2.5 and 2.5.
        EXPECT_TRUE(Physics::RaycastAll(main->ScreenPointToRay({400, 300, 0})).empty());
        if (orthographic) {
            // Orthographic rays are parallel, so a pixel near the corner has the same direction as
            // the view itself.
            ExpectNear(main->ScreenPointToRay({10, 20, 0}).direction(), main->transform()->forward());
        }
    }
}

TEST_F(CameraTest, MainIsTheFirstRunningTaggedCamera) {
    SceneObject* other = SceneObject::Create("Other Camera");
    Camera* untagged = other->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera_);
    // Both cameras are listed, tagged or not, in the order they were added.
    EXPECT_EQ(Camera::allCameras(), (std::vector<Camera*>{camera_, untagged}));
    camera_->SetEnabled(false);
    // The other camera is running but untagged, so it does not step in.
    EXPECT_EQ(Camera::main(), nullptr);
    other->SetTag(Camera::kMainCameraTag);
    // The new tag counts at once, with no frame run in between.
    EXPECT_EQ(Camera::main(), untagged);
}

TEST_F(CameraTest, UnusableSettingsAreLoggedOnceAndReplaced) {
    ScopedLogCapture capture;
    camera_->fieldOfView = 0;
    camera_->nearClipPlane = 5;
    camera_->farClipPlane = 1;
    // First use of the bad settings: a zero field of view and a near plane beyond the far one.
    // Both are reported in a single message, and the result must still be finite.
    const Vector3 centre = camera_->WorldToScreenPoint(Vector3::zero);
    EXPECT_TRUE(std::isfinite(centre.x));
    (void)camera_->projectionMatrix();
    (void)camera_->ScreenPointToRay({1, 1, 0});
    const std::vector<std::string> errors = capture.Sink().Texts(LogLevel::Error);
    // The two later calls use the same bad settings and must not log again.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("field of view"), std::string::npos);
    EXPECT_NE(errors[0].find("clip planes"), std::string::npos);
}

}  // namespace
}  // namespace Engine
