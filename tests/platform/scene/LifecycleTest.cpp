/*
 * Checks which Behaviour hooks run, and in which order, as objects are activated, reparented,
 * destroyed or shut down with the application. Recorder components append each hook to the journal
 * of a LifecycleWorld. A table of transitions drives the main test: every row gets a fresh world,
 * arranges a situation, has its journal emptied, then acts, and only what the act wrote is
 * compared. Two further tests cover the end of play and an exception thrown from a hook.
 */
#include <cctype>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/Application.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using Events = std::vector<std::string>;

// Writes every hook it receives into a shared journal as "<object>.<Hook>".
class Recorder : public Behaviour {
public:
    // The journal is borrowed and must outlive the component, because hooks still write to it
    // during teardown.
    explicit Recorder(Events* journal) : journal_(journal) {}
    // Optional callbacks that run after their hook has been noted, so whatever they trigger lands
    // later in the journal.
    std::function<void(Recorder&)> onAwake;
    std::function<void(Recorder&)> onEnable;

protected:
    void Awake() override {
        Note("Awake");
        if (onAwake)
            onAwake(*this);
    }
    void OnEnable() override {
        Note("OnEnable");
        if (onEnable)
            onEnable(*this);
    }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }

private:
    // Asks the object for its name on every call, so the object must still be reachable in the
    // last hook, OnDestroy.
    void Note(const char* hook) { journal_->push_back(sceneObject()->name() + "." + hook); }
    Events* journal_;
};

struct LifecycleWorld {
    ScopedLogCapture log;
    Events journal;  // outlives the runtime, whose teardown still reports hooks
    Runtime runtime;
    HeadlessHost host{runtime, 0.1};

    // The active flag is settled before the object is returned, so a component added to an
    // inactive object has its Awake deferred.
    SceneObject* Make(const std::string& name, bool active = true, SceneObject* parent = nullptr) {
        SceneObject* object = SceneObject::Create(name, parent ? parent->transform() : nullptr);
        object->SetActive(active);
        return object;
    }
    Recorder* Add(SceneObject* object) { return object->AddComponent<Recorder>(&journal); }
    // Returns the entries so far and leaves the journal empty, so the next comparison starts from
    // nothing.
    Events Take() { return std::exchange(journal, {}); }
};

// One row of the table. The name also becomes the test's name, so it must stay unique after the
// suite replaces spaces and punctuation with underscores.
struct Transition {
    const char* name;
    // Builds the situation; whatever it logs is not part of the expectation.
    std::function<void(LifecycleWorld&)> arrange;
    // Everything this step writes must equal the expected list exactly, in order and in number.
    std::function<void(LifecycleWorld&)> act;
    Events expected;
};

const Transition kTransitions[] = {
    {"add to active object wakes and enables at once",
     [](LifecycleWorld&) {},
     [](LifecycleWorld& w) { w.Add(w.Make("A")); },
     {"A.Awake", "A.OnEnable"}},
    {"first frame starts before updating",
     [](LifecycleWorld& w) { w.Add(w.Make("A")); },
     [](LifecycleWorld& w) { w.host.RunFrames(2); },
     {"A.Start", "A.Update", "A.LateUpdate", "A.Update", "A.LateUpdate"}},
    {"add to inactive object defers every hook",
     [](LifecycleWorld&) {},
     [](LifecycleWorld& w) {
         w.Add(w.Make("A", false));
         // The frame shows that Start and Update are held back as well, not just Awake and
         // OnEnable.
         w.host.RunFrames(1);
     },
     {}},
    {"activating wakes a deferred behaviour",
     [](LifecycleWorld& w) { w.Add(w.Make("A", false)); },
     [](LifecycleWorld& w) { w.runtime.activeScene().GetRootGameObjects()[0]->SetActive(true); },
     {"A.Awake", "A.OnEnable"}},
    {"child of an inactive parent wakes with the parent",
     [](LifecycleWorld& w) {
         // C's own flag is on; it is inactive only because of P, so activating P alone is enough
         // to wake it.
         SceneObject* parent = w.Make("P", false);
         w.Add(w.Make("C", true, parent));
     },
     [](LifecycleWorld& w) { w.runtime.activeScene().GetRootGameObjects()[0]->SetActive(true); },
     {"C.Awake", "C.OnEnable"}},
    {"deactivate then reactivate alternates disable and enable, no second awake",
     [](LifecycleWorld& w) { w.Add(w.Make("A")); },
     [](LifecycleWorld&) {
         // Fetched while A is still active, because Find skips inactive objects. Rows that begin
         // with an inactive object go through the scene's root list instead.
         SceneObject* a = SceneObject::Find("A");
         a->SetActive(false);
         a->SetActive(true);
     },
     {"A.OnDisable", "A.OnEnable"}},
    {"deactivating a parent disables the subtree parent first",
     [](LifecycleWorld& w) {
         SceneObject* p = w.Make("P");
         w.Add(p);
         w.Add(w.Make("C", true, p));
     },
     [](LifecycleWorld&) { SceneObject::Find("P")->SetActive(false); },
     {"P.OnDisable", "C.OnDisable"}},
    {"disabled behaviour on activation wakes but does not enable",
     [](LifecycleWorld& w) { w.Add(w.Make("A", false))->SetEnabled(false); },
     [](LifecycleWorld& w) {
         w.runtime.activeScene().GetRootGameObjects()[0]->SetActive(true);
         // Adds nothing to the journal: a disabled behaviour gets neither Start nor Update, even
         // though it has woken.
         w.host.RunFrames(1);
     },
     {"A.Awake"}},
    {"enabled flag toggles enable hooks while active",
     [](LifecycleWorld& w) { w.Add(w.Make("A")); },
     [](LifecycleWorld&) {
         Recorder* r = SceneObject::Find("A")->GetComponent<Recorder>();
         r->SetEnabled(false);
         // Setting the value it already has must not run a hook, so a single OnDisable is expected
         // for the two calls.
         r->SetEnabled(false);
         r->SetEnabled(true);
     },
     {"A.OnDisable", "A.OnEnable"}},
    {"disabled before its first frame: no start until enabled again",
     [](LifecycleWorld& w) { w.Add(w.Make("A"))->SetEnabled(false); },
     [](LifecycleWorld& w) {
         // Passes without an entry because the behaviour is disabled. Start is not lost, only
         // postponed to the first frame after enabling.
         w.host.RunFrames(1);
         SceneObject::Find("A")->GetComponent<Recorder>()->SetEnabled(true);
         w.host.RunFrames(1);
     },
     {"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}},
    {"start runs once across disable and enable",
     [](LifecycleWorld& w) {
         w.Add(w.Make("A"));
         // Uses up Start during the arrangement, so a second Start in the act would show as an
         // extra entry.
         w.host.RunFrames(1);
     },
     [](LifecycleWorld& w) {
         SceneObject* a = SceneObject::Find("A");
         a->SetActive(false);
         a->SetActive(true);
         w.host.RunFrames(1);
     },
     {"A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"}},
    {"destroy waits for the end of the frame, then disables before destroying",
     [](LifecycleWorld& w) {
         w.Add(w.Make("A"));
         w.host.RunFrames(1);
     },
     [](LifecycleWorld& w) {
         Object::Destroy(SceneObject::Find("A"));
         // A marker from the test itself: the hooks listed after it ran in the frame, not inside
         // Destroy. A still gets its full Update and LateUpdate in that frame.
         w.journal.push_back("requested");
         w.host.RunFrames(1);
     },
     {"requested", "A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}},
    {"destroying a never-woken behaviour runs no hook",
     [](LifecycleWorld& w) { w.Add(w.Make("A", false)); },
     [](LifecycleWorld& w) { Object::DestroyImmediate(w.runtime.activeScene().GetRootGameObjects()[0]); },
     {}},
    {"destroying a disabled behaviour only destroys",
     [](LifecycleWorld& w) { w.Add(w.Make("A"))->SetEnabled(false); },
     [](LifecycleWorld&) { Object::DestroyImmediate(SceneObject::Find("A")); },
     {"A.OnDestroy"}},
    {"destroying a tree disables all before destroying any",
     [](LifecycleWorld& w) {
         SceneObject* p = w.Make("P");
         w.Add(p);
         // Both behaviours get OnDisable before either gets OnDestroy, so the expected list is two
         // passes over the tree, parent first in each.
         w.Add(w.Make("C", true, p));
     },
     [](LifecycleWorld&) { Object::DestroyImmediate(SceneObject::Find("P")); },
     {"P.OnDisable", "C.OnDisable", "P.OnDestroy", "C.OnDestroy"}},
    {"reparenting under an inactive object disables, and back enables",
     [](LifecycleWorld& w) {
         // Created before A, so it is root 0 when the act looks it up.
         w.Make("Hidden", false);
         w.Add(w.Make("A"));
     },
     [](LifecycleWorld& w) {
         // The pointer is kept for both moves, since A cannot be found by name while it sits under
         // the inactive object.
         Transform* a = SceneObject::Find("A")->transform();
         a->SetParent(w.runtime.activeScene().GetRootGameObjects()[0]->transform());
         a->SetParent(nullptr);
     },
     {"A.OnDisable", "A.OnEnable"}},
    {"an awake that deactivates its own object suppresses the enable",
     [](LifecycleWorld&) {},
     [](LifecycleWorld& w) {
         // Starts inactive so that onAwake can be set first; on an active object, Awake would run
         // inside AddComponent, before the callback exists.
         SceneObject* a = w.Make("A", false);
         w.Add(a)->onAwake = [](Recorder& r) { r.sceneObject()->SetActive(false); };
         a->SetActive(true);
     },
     {"A.Awake"}},
    {"an enable hook that deactivates nests a matching disable",
     [](LifecycleWorld&) {},
     [](LifecycleWorld& w) {
         SceneObject* a = w.Make("A", false);
         // The nested SetActive(false) runs while OnEnable is still on the stack, so OnDisable
         // follows it directly.
         w.Add(a)->onEnable = [](Recorder& r) { r.sceneObject()->SetActive(false); };
         a->SetActive(true);
     },
     {"A.Awake", "A.OnEnable", "A.OnDisable"}},
    {"quit runs the quit hooks, then tears everything down",
     [](LifecycleWorld& w) {
         w.Add(w.Make("A"));
         w.host.RunFrames(1);
     },
     [](LifecycleWorld& w) {
         Application::Quit();
         // Five frames are requested, but the quit takes effect at the end of the first, so Update
         // appears once.
         w.host.RunFrames(5);
     },
     {"A.Update", "A.LateUpdate", "A.OnApplicationQuit", "A.OnDisable", "A.OnDestroy"}},
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name instead of
// its raw bytes.
void PrintTo(const Transition& transition, std::ostream* out) {
    *out << transition.name;
}

class LifecycleTransitionTest : public ::testing::TestWithParam<Transition> {};

// The world is a local variable, so the hooks of its teardown run after the comparison and cannot
// disturb it.
TEST_P(LifecycleTransitionTest, HooksFollowTheRule) {
    LifecycleWorld world;
    GetParam().arrange(world);
    world.Take();
    GetParam().act(world);
    EXPECT_EQ(world.journal, GetParam().expected);
    EXPECT_TRUE(world.log.Sink().Texts(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Table, LifecycleTransitionTest, ::testing::ValuesIn(kTransitions),
                         [](const ::testing::TestParamInfo<Transition>& info) {
                             // Test names may hold only letters, digits and underscores, so "start
                             // runs once" would become "start_runs_once".
                             std::string name = info.param.name;
                             for (char& c : name) {
                                 // The cast is required, since passing a negative char to isalnum
                                 // is undefined behaviour.
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             }
                             return name;
                         });

TEST(LifecycleTest, QuitEndsPlayAndHostStops) {
    LifecycleWorld world;
    world.Add(world.Make("A"));
    EXPECT_TRUE(Application::isPlaying());
    Application::Quit();
    EXPECT_TRUE(world.host.RunUntilQuit(10));
    EXPECT_FALSE(Application::isPlaying());
    // Returns the number of frames actually run: a host that has quit runs none of the three.
    EXPECT_EQ(world.host.RunFrames(3), 0);
}

TEST(LifecycleTest, AnExceptionInAHookIsLoggedAndTheLoopGoesOn) {
    struct Thrower : Behaviour {
        int updates = 0;
        void Update() override {
            // Counted before the throw, so the counter tells how often the hook was entered.
            ++updates;
            throw std::runtime_error("boom");
        }
    };
    LifecycleWorld world;
    auto* thrower = world.Make("T")->AddComponent<Thrower>();
    world.host.RunFrames(3);
    // Throwing does not disable the behaviour: three frames give three calls and three separate
    // log entries.
    EXPECT_EQ(thrower->updates, 3);
    const auto errors = world.log.Sink().Texts(LogLevel::Error);
    ASSERT_EQ(errors.size(), 3u);
    // The message must identify the hook, the object and the exception's own text.
    EXPECT_NE(errors[0].find("Update"), std::string::npos);
    EXPECT_NE(errors[0].find("'T'"), std::string::npos);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace Engine
