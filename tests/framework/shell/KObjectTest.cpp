/*
 * Tests KObject through a small component that opens its protected hooks. Most of the tests cover
 * event registrations: a component registers handlers with a removal mode, is disabled or
 * destroyed, and a send of "X" then shows in the journal which handlers remain. The event table is
 * static, so handlers from one test or table row must be cleared before the next. The other tests
 * cover identities, movement and turning, calls by name and delayed calls driven by stepping the
 * runtime.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/shell/KObject.h"
#include "framework/util/KUtil.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/reflect/ValueRef.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Oskel {

/// A framework component with a method to call by name and its hooks open to the test.
class ProbeObject : public KObject {
public:
    int Add(int a, int b) { return a + b; }
    // Runs the destruction hook on a living component, so a test can look at the bookkeeping
    // afterwards and call the hook a second time.
    void CallDestructionHookAgain() { OnDestroy(); }
    // Runs inside Awake, so it has to be set while the component's object is still inactive; set
    // later, it is never called.
    std::function<void(ProbeObject&)> onAwake;

protected:
    void Awake() override {
        // The base hook goes first, so onAwake can use what KObject sets up there.
        KObject::Awake();
        if (onAwake) {
            onAwake(*this);
        }
    }

    // The lists are bases, public, protected and private members. Add is the only member
    // described, and that is what makes it reachable by name.
    BOOST_DESCRIBE_CLASS(ProbeObject, (KObject), (Add), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT(Oskel::ProbeObject);

namespace Oskel {
namespace {

using Journal = std::vector<std::string>;

class KObjectTest : public ::testing::Test {
protected:
    // Handlers from Note write to journal_ through this, and the static table would keep them
    // after the fixture is gone.
    ~KObjectTest() override {
        KEventHandler::UnregisterEvent("X");
        KEventHandler::ClearTable();
    }
    ProbeObject* Make(const std::string& name) {
        return Engine::SceneObject::Create(name)->AddComponent<ProbeObject>();
    }
    // The text is copied into the closure, so it outlives the call; the fixture is captured by
    // pointer and must outlive the handler.
    std::function<void()> Note(std::string what) {
        return [this, what] { journal_.push_back(what); };
    }

    Engine::ScopedLogCapture log_;
    Journal journal_;
    Engine::Runtime runtime_;
};

// One row: registrations on a fresh component A (and maybe B), then what happens to A, then what a
// global and a per-object send of "X" reach.
struct AutoRemoveCase {
    const char* name;
    std::function<void(const std::function<KEventCallback<>(std::string)>& note, ProbeObject& a,
                       ProbeObject& b)>
        arrange;
    std::function<void(ProbeObject& a)> act;
    // The global send comes before the per-object one, so a global handler's note stands first.
    Journal expected;
    // Counts the records of A only; what B registered does not show here.
    std::size_t recordsLeft;
};

TEST_F(KObjectTest, RegistrationsUndoThemselvesByMode) {
    using Mode = eEntityEventAutoRemove;
    const std::vector<AutoRemoveCase> cases = {
        {"disabling removes the whole global entry, other objects' handlers included",
         [](const auto& note, ProbeObject& a, ProbeObject& b) {
             // The removal works on the event name, not on the single handler. B's handler is lost
             // although B chose mode None and was never disabled.
             a.RegisterGlobalEvent<>("X", note("A"), Mode::Disable);
             b.RegisterGlobalEvent<>("X", note("B"), Mode::None);
         },
         [](ProbeObject& a) { a.SetEnabled(false); },
         {},
         0},
        {"the same per-object event twice: two records, one removal, an empty list",
         [](const auto& note, ProbeObject& a, ProbeObject&) {
             // No mode is given, and the default is one that disabling undoes. Removing "X" once
             // clears both handlers, and the second record must then do no harm.
             a.RegisterEntityEvent<>("X", note("A1"));
             a.RegisterEntityEvent<>("X", note("A2"));
             EXPECT_EQ(a.AutoRemoveEventNames()->size(), 2u);
         },
         [](ProbeObject& a) { a.SetEnabled(false); },
         {},
         0},
        {"mode Destroy survives disable and enable cycles",
         [](const auto& note, ProbeObject& a, ProbeObject&) {
             a.RegisterEntityEvent<>("X", note("entity"), Mode::Destroy);
             a.RegisterGlobalEvent<>("X", note("global"), Mode::Destroy);
         },
         [](ProbeObject& a) {
             // Several cycles show that the handlers are neither lost nor registered twice: each
             // is noted once at the end.
             for (int i = 0; i < 3; ++i) {
                 a.SetEnabled(false);
                 a.SetEnabled(true);
             }
         },
         {"global", "entity"},
         2},
        {"disabling leaves the other mode's records",
         [](const auto& note, ProbeObject& a, ProbeObject&) {
             // Both registrations use the name "X", so the mode and the kind of event must be told
             // apart: the global handler goes, the per-object one stays.
             a.RegisterGlobalEvent<>("X", note("disable"), Mode::Disable);
             a.RegisterEntityEvent<>("X", note("destroy"), Mode::Destroy);
         },
         [](ProbeObject& a) { a.SetEnabled(false); },
         {"destroy"},
         1},
        {"mode None is never recorded",
         [](const auto& note, ProbeObject& a, ProbeObject&) {
             // The handler still runs after the disable while the record count is 0, because
             // nothing remembers to remove it.
             a.RegisterGlobalEvent<>("X", note("none"), Mode::None);
         },
         [](ProbeObject& a) { a.SetEnabled(false); },
         {"none"},
         0},
    };
    for (const AutoRemoveCase& row : cases) {
        SCOPED_TRACE(row.name);
        journal_.clear();
        // A handler that outlived the previous row, such as one with mode None, would otherwise
        // write into this row's journal.
        KEventHandler::UnregisterEvent("X");
        ProbeObject* a = Make("A");
        ProbeObject* b = Make("B");
        row.arrange([this](std::string what) { return KEventCallback<>(Note(std::move(what))); }, *a, *b);
        row.act(*a);
        KEventHandler::ExecuteEvent("X");
        KEventHandler::ExecuteEvent(a->sceneObject(), "X");
        EXPECT_EQ(journal_, row.expected);
        // The list is optional and may not exist, which counts as zero records.
        const std::size_t left = a->AutoRemoveEventNames() ? a->AutoRemoveEventNames()->size() : 0;
        EXPECT_EQ(left, row.recordsLeft);
    }
}

TEST_F(KObjectTest, DestructionUndoesItsRegistrationsOnceAndEndsTheBookkeeping) {
    ProbeObject* keeper = Make("Keeper");
    ProbeObject* a = Make("A");
    a->RegisterGlobalEvent<>("X", Note("A"), eEntityEventAutoRemove::Destroy);
    keeper->RegisterGlobalEvent<>("Y", Note("Y"), eEntityEventAutoRemove::None);
    // Destroying the object ends A, whose mode removes "X". The entry "Y" belongs to a component
    // that lives on, so it still answers.
    Engine::Object::DestroyImmediate(a->sceneObject());
    KEventHandler::ExecuteEvent("X");
    KEventHandler::ExecuteEvent("Y");
    EXPECT_EQ(journal_, Journal{"Y"});
    EXPECT_EQ(KEventHandler::HandlerCount("X"), 0u);

    ProbeObject* twice = Make("Twice");
    twice->RegisterGlobalEvent<>("X", Note("first life"), eEntityEventAutoRemove::Destroy);
    twice->CallDestructionHookAgain();
    // The hook drops the list itself, not just its contents. An absent list marks the component as
    // finished.
    EXPECT_FALSE(twice->AutoRemoveEventNames().has_value());
    // With the list gone this registration is not recorded, so the second hook call has nothing to
    // undo and the handler stays in the table.
    twice->RegisterGlobalEvent<>("X", Note("after"), eEntityEventAutoRemove::Destroy);
    twice->CallDestructionHookAgain();  // already done: nothing happens
    journal_.clear();
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, Journal{"after"});
    KEventHandler::UnregisterEvent("Y");
}

TEST_F(KObjectTest, ARegistrationInTheCreationHookIsNotRestoredOnEnable) {
    auto* holder = Engine::SceneObject::Create("Holder");
    // An inactive object delays Awake, which leaves time to set onAwake before the object is
    // activated.
    holder->SetActive(false);
    auto* probe = holder->AddComponent<ProbeObject>();
    probe->onAwake = [this](ProbeObject& self) { self.RegisterGlobalEvent<>("X", Note("awake")); };
    holder->SetActive(true);
    // Disabling removes the handler under the default mode. Awake runs only once, so enabling
    // again does not bring it back; a registration that should return belongs in a hook that runs
    // on each enable.
    probe->SetEnabled(false);
    probe->SetEnabled(true);
    KEventHandler::ExecuteEvent("X");
    EXPECT_TRUE(journal_.empty());
}

TEST_F(KObjectTest, HandlersOfADestroyedComponentNeverRun) {
    ProbeObject* a = Make("A");
    ProbeObject* b = Make("B");
    // Mode None: nothing undoes it; the bus still must not call into the destroyed component.
    a->RegisterGlobalEvent<>(
        "X", [a, this] { journal_.push_back(a->Name()); }, eEntityEventAutoRemove::None);
    b->RegisterGlobalEvent<>(
        "X", [b, this] { journal_.push_back(b->Name()); }, eEntityEventAutoRemove::None);
    Engine::Object::DestroyImmediate(a);  // the component alone; its object stays
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, Journal{"B"});
}

TEST_F(KObjectTest, IdentitiesComeFromTheProcessCounter) {
    // Drawing one number first makes the test independent of how many were drawn earlier: each new
    // component takes the next one, hence drawn + 1 and drawn + 2.
    const std::int64_t drawn = KUtil::CreateUniqueId();
    ProbeObject* first = Make("First");
    ProbeObject* second = Make("Second");
    EXPECT_EQ(first->Guid(), drawn + 1);
    EXPECT_EQ(second->Guid(), drawn + 2);
    EXPECT_GE(drawn, 1001) << "the counter starts at 1000 and increments before use";
    second->SetEntityGuid(7);
    EXPECT_EQ(second->Guid(), 7);
    // The tag is the class name without its namespace, not the object's name "First".
    EXPECT_EQ(first->LogTag(), "ProbeObject");
    EXPECT_FALSE(first->IsEntity());
}

TEST_F(KObjectTest, MovementStepsArriveExactlyAndOnlyTurnOnTheWay) {
    struct Case {
        const char* name;
        Engine::Vector3 start, target;
        float movement;
        bool lookAt;
        bool arrived;
        Engine::Vector3 end;
        bool turned;
    };
    const Engine::Vector3 far{0, 0, 10};
    // In the second row 0.5 remains and the step is 2, so the probe stops at 10 and does not
    // overshoot to 11.5. In the last row a step of 0.01 from 9.95 still leaves 0.04, yet the call
    // reports arrival and puts the probe exactly on 10.
    const std::vector<Case> cases = {
        {"already on the target", far, far, 1.0f, true, true, far, false},
        {"a step longer than what remains snaps to the target, unturned",
         {0, 0, 9.5f},
         far,
         2.0f,
         true,
         true,
         far,
         false},
        {"a step of 0 far from the target stays", {0, 0, 0}, far, 0.0f, true, false, {0, 0, 0}, false},
        {"an ordinary step moves and turns towards the target",
         {0, 0, 0},
         {10, 0, 0},
         1.0f,
         true,
         false,
         {1, 0, 0},
         true},
        {"within the tolerance counts as arrived", {0, 0, 9.95f}, far, 0.01f, false, true, far, false},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        ProbeObject* probe = Make("Mover");
        probe->SetLocalPosition(row.start);
        EXPECT_EQ(probe->MoveTowards(row.target, row.movement, row.lookAt), row.arrived);
        EXPECT_LT((probe->LocalPosition() - row.end).magnitude(), 1e-5f);
        // Each row makes its own probe, which starts unrotated, so a rotation found here comes
        // from this one call.
        EXPECT_EQ(probe->LocalRotation() != Engine::Quaternion::identity, row.turned);
    }
    ProbeObject* flat = Make("Flat");
    // The target is 5 up but only 0.05 away on the ground. With height counted, a step of 1 could
    // not arrive.
    EXPECT_TRUE(flat->MoveTowardsXZ({0, 5, 0.05f}, 1.0f)) << "only the horizontal distance counts";
}

TEST_F(KObjectTest, TurningAndYawShorthands) {
    ProbeObject* probe = Make("Turner");
    // 450 degrees is one full turn plus 90, and the angle is read back as 90.
    probe->SetLocalRotationY(450.0f);
    EXPECT_NEAR(probe->LocalRotationY(), 90.0f, 1e-3f);
    EXPECT_NEAR(probe->GetAngleFromForward({0, 0, -1}), 90.0f, 1e-3f) << "facing +x, -z lies to the right";

    // Neither target gives a horizontal direction to turn to, so the rotation has to stay exactly
    // as it was.
    const Engine::Quaternion before = probe->Rotation();
    probe->LookAt(probe->Position());
    probe->RotateTowards(probe->Position() + Engine::Vector3(0, 5, 0), 1.0f);
    EXPECT_EQ(probe->Rotation(), before) << "own position and straight above change nothing";

    probe->LookAt(Engine::Vector3(0, 0, 5));
    EXPECT_LT((probe->ForwardDirection() - Engine::Vector3::forward).magnitude(), 1e-5f);
    // A factor of 1 completes the turn in one call. Facing -x is reported as 270, not -90.
    probe->RotateTowards(Engine::Vector3(-5, 0, 0), 1.0f);
    EXPECT_NEAR(probe->RotationY(), 270.0f, 1e-3f);

    probe->SetLocalPosition({1, 2, 3});
    probe->transform()->SetLocalScale({2, 2, 2});
    // With false the position is reset and the scale of 2 is kept.
    probe->ResetTransform(false);
    EXPECT_EQ(probe->LocalPosition(), Engine::Vector3::zero);
    EXPECT_EQ(probe->transform()->localScale(), Engine::Vector3(2, 2, 2));
}

TEST_F(KObjectTest, MethodsAreCalledByName) {
    ProbeObject* probe = Make("Caller");
    int a = 2;
    int b = 3;
    // The arguments refer to a and b instead of holding copies, so both must live until the calls
    // are done.
    const Engine::ValueRef args[] = {Engine::ValueRef(a), Engine::ValueRef(b)};
    Engine::Value result = probe->InvokeMethod("Add", args);
    ASSERT_TRUE(result.HasValue());
    EXPECT_EQ(result.As<int>(), 5);
    EXPECT_EQ(probe->InvokeMethod(42, "Add", args).As<int>(), 5) << "the component id is ignored";
    EXPECT_TRUE(probe->HasMethod("Add"));
    EXPECT_FALSE(probe->HasMethod("Subtract"));
    // An unknown method gives an empty value and does not throw, so callers test HasValue before
    // reading it.
    EXPECT_FALSE(probe->InvokeMethod("Subtract").HasValue());
}

TEST_F(KObjectTest, DelayRunCallsOnceAfterScaledTimeUnlessStopped) {
    ProbeObject* probe = Make("Delayer");
    probe->DelayRun(1.0f, Note("late"));
    ProbeObject* stopped = Make("Stopped");
    stopped->DelayRun(1.0f, Note("never"));
    // Three steps of 0.3 give 0.9, just short of the delay. The fourth reaches 1.2 and fires the
    // call; the fifth shows that it does not repeat.
    for (int i = 0; i < 3; ++i) {
        runtime_.Step(0.3);
    }
    EXPECT_TRUE(journal_.empty()) << "0.9 s so far";
    stopped->sceneObject()->SetActive(false);  // deactivating stops its routines
    runtime_.Step(0.3);
    runtime_.Step(0.3);
    EXPECT_EQ(journal_, Journal{"late"});
}

}  // namespace
}  // namespace Oskel
