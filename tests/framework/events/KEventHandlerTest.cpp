/*
 * Drives the event bus through its static calls and checks each send by the strings its handlers
 * leave in a journal, in order. Handlers sit in chains keyed by name, or by target object and
 * name, and the two kinds do not mix. The bus is static and outlives a test, so the fixture's
 * destructor drops the names used here and clears the per-object tables. Immediate sends have run
 * their handlers by the time they return; delayed ones wait until the runtime is stepped.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/events/KEventHandler.h"
#include "framework/events/KEvents.h"
#include "framework/events/KScheduler.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"

#include <gtest/gtest.h>

namespace Oskel {
namespace {

using Journal = std::vector<std::string>;

// Plain functions cannot capture, so they reach the running test's journal through this pointer.
// The fixture sets it on construction and nulls it on destruction; the functions below dereference
// it unchecked.
Journal* gJournal = nullptr;
void PlainA() {
    gJournal->push_back("A");
}
void PlainB() {
    gJournal->push_back("B");
}
void PlainC() {
    gJournal->push_back("C");
}

// A component whose member functions are handlers: it owns them, so they die with it.
class Listener : public Engine::Behaviour {
public:
    // Set by MakeListener. The handlers use it without a check, so a Listener made any other way
    // needs it before its first event.
    Journal* journal = nullptr;
    // The object's name is part of the entry so that two listeners can be told apart, as in
    // "Other.OnPing".
    void OnPing() { journal->push_back(sceneObject()->name() + ".OnPing"); }
    void OnValue(int value) {
        journal->push_back(sceneObject()->name() + ".OnValue " + std::to_string(value));
    }
};

class KEventHandlerTest : public ::testing::Test {
protected:
    KEventHandlerTest() { gJournal = &journal_; }
    ~KEventHandlerTest() override {
        // Removal by name alone drops a whole chain whatever its argument types. A test that
        // registers a new global name has to add it here, or handlers capturing this fixture stay
        // registered after it is gone.
        for (const char* name : {"X", "Y", "AAAA", "BBBB", "OnEventHandlerClear", KEvents::OnTouchDown}) {
            KEventHandler::UnregisterEvent(name);
        }
        // ClearTable itself sends OnEventHandlerClear, so that name is removed above first, and
        // gJournal is nulled only afterwards.
        KEventHandler::ClearTable();
        gJournal = nullptr;
    }
    // The listener lives as long as its scene object: once that object is destroyed, the returned
    // pointer dangles.
    Listener* MakeListener(const std::string& name) {
        auto* listener = Engine::SceneObject::Create(name)->AddComponent<Listener>();
        listener->journal = &journal_;
        return listener;
    }

    // Members are destroyed in reverse order and after the destructor body, so the bus is cleaned
    // while the runtime still exists, and the log capture outlasts both runtime and journal.
    Engine::ScopedLogCapture log_;
    Journal journal_;
    Engine::Runtime runtime_;
};

TEST_F(KEventHandlerTest, ChainsRunInRegistrationOrderAndUnregisterTheLastOccurrence) {
    KEventHandler::RegisterEvent<>("X", &PlainA);
    KEventHandler::RegisterEvent<>("X", &PlainB);
    KEventHandler::RegisterEvent<>("X", &PlainC);
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, (Journal{"A", "B", "C"}));

    journal_.clear();
    // Taking A out and adding it again moves it to the end: A B C becomes B C A.
    KEventHandler::UnregisterEvent<>("X", &PlainA);
    KEventHandler::RegisterEvent<>("X", &PlainA);
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, (Journal{"B", "C", "A"}));

    journal_.clear();
    // The chain is now B C A A. Two removals leave B C, and the third finds no match.
    KEventHandler::RegisterEvent<>("X", &PlainA);
    KEventHandler::UnregisterEvent<>("X", &PlainA);
    KEventHandler::UnregisterEvent<>("X", &PlainA);
    KEventHandler::UnregisterEvent<>("X", &PlainA);  // no longer there: nothing changes
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, (Journal{"B", "C"}));
}

TEST_F(KEventHandlerTest, TheSameHandlerTwiceRunsTwiceUntilOneIsRemoved) {
    // Kept in a variable because a lambda handler can only be found again through the same
    // KEventCallback; both registrations and the removal pass this one.
    KEventCallback<int> handler = [this](int value) { journal_.push_back(std::to_string(value)); };
    KEventHandler::RegisterEvent<int>("X", handler);
    KEventHandler::RegisterEvent<int>("X", handler);
    KEventHandler::ExecuteEvent("X", 5);
    EXPECT_EQ(journal_, (Journal{"5", "5"}));
    KEventHandler::UnregisterEvent<int>("X", handler);
    KEventHandler::UnregisterEvent<int>("X", [](int) {});  // another lambda is another handler
    KEventHandler::ExecuteEvent("X", 6);
    EXPECT_EQ(journal_, (Journal{"5", "5", "6"}));
}

TEST_F(KEventHandlerTest, ASendReachesOnlyHandlersOfExactlyItsArgumentTypes) {
    // The sends below carry nothing, a double, a long and two ints. No conversion is tried, not
    // even from long to int, and a mismatched send is silently ignored.
    KEventHandler::RegisterEvent<int>("X", [this](int) { journal_.push_back("int"); });
    KEventHandler::ExecuteEvent("X");
    KEventHandler::ExecuteEvent("X", 1.5);
    KEventHandler::ExecuteEvent("X", 1L);
    KEventHandler::ExecuteEvent("X", 1, 2);
    EXPECT_TRUE(journal_.empty());
    KEventHandler::ExecuteEvent("X", 1);
    EXPECT_EQ(journal_, Journal{"int"});

    // Unlike a send, registering or unregistering with other argument types than the chain's
    // throws. The chain holds an int handler here, so both the string and the empty list are
    // refused.
    EXPECT_THROW(KEventHandler::RegisterEvent<std::string>("X", [](std::string) {}), KEventHandlerError);
    EXPECT_THROW(KEventHandler::UnregisterEvent<>("X", &PlainA), KEventHandlerError);
    EXPECT_EQ(KEventHandler::HandlerCount("X"), 1u) << "a refused registration leaves the chain";

    // Dropping the name also drops the argument types tied to it, which is what lets the string
    // handler in below.
    KEventHandler::UnregisterEvent("X");
    KEventHandler::ExecuteEvent("X", 1);
    EXPECT_EQ(journal_.size(), 1u);
    KEventHandler::RegisterEvent<std::string>("X", [this](std::string text) { journal_.push_back(text); });
    // The type is spelled out because a literal is not a std::string, and only an exact match
    // reaches the handler.
    KEventHandler::ExecuteEvent<std::string>("X", "now a string");
    EXPECT_EQ(journal_.back(), "now a string");
}

TEST_F(KEventHandlerTest, AnEmptiedChainTakesAnyArgumentList) {
    KEventHandler::RegisterEvent<>("X", &PlainA);
    // Removing the last handler one by one frees the argument types too; otherwise the int
    // registration below would throw.
    KEventHandler::UnregisterEvent<>("X", &PlainA);
    KEventHandler::RegisterEvent<int>("X", [this](int) { journal_.push_back("int"); });
    KEventHandler::ExecuteEvent("X", 3);
    EXPECT_EQ(journal_, Journal{"int"});
}

TEST_F(KEventHandlerTest, PerObjectSendsReachOnlyThatObject) {
    Engine::SceneObject* p = Engine::SceneObject::Create("P");
    Engine::SceneObject* q = Engine::SceneObject::Create("Q");
    // The same name is registered on p, on q and globally, which makes three separate chains. A
    // send to p must leave the other two alone.
    KEventHandler::RegisterEvent<>(p, "X", [this] { journal_.push_back("P"); });
    KEventHandler::RegisterEvent<>(q, "X", [this] { journal_.push_back("Q"); });
    KEventHandler::RegisterEvent<>("X", [this] { journal_.push_back("global"); });
    KEventHandler::ExecuteEvent(p, "X");
    EXPECT_EQ(journal_, Journal{"P"});
    // The cast selects the overload that takes a target. A null target is ignored without an
    // error, and so is a name the object has no handler for.
    KEventHandler::ExecuteEvent(static_cast<Engine::Object*>(nullptr), "X");
    KEventHandler::ExecuteEvent(p, "Unknown");
    EXPECT_EQ(journal_, Journal{"P"});

    KEventHandler::UnregisterEvent(p, "X");
    KEventHandler::ExecuteEvent(p, "X");
    EXPECT_EQ(journal_, Journal{"P"});
    EXPECT_TRUE(KEventHandler::HasTargetTable(p)) << "the object's map stays until ClearTable";
}

TEST_F(KEventHandlerTest, AnAbsentTargetIsReportedByRegistrationOnly) {
    // Each of the three calls logs one line and returns; none throws or creates a table.
    KEventHandler::RegisterEvent<>(nullptr, "X", &PlainA);
    KEventHandler::UnregisterEvent<>(nullptr, "X", &PlainA);
    KEventHandler::UnregisterEvent(nullptr, "X");
    // The count is exact, so any further Info line logged during this test would fail it.
    const auto lines = log_.Sink().Texts(Engine::LogLevel::Info);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_NE(lines[0].find("KEventHandler.RegisterEvent error: target object cannot be null."),
              std::string::npos);
    EXPECT_NE(lines[1].find("KEventHandler.UnregisterEvent error: target object cannot be null."),
              std::string::npos);
    EXPECT_NE(lines[2].find("KEventHandler.UnregisterEvent error: target object cannot be null."),
              std::string::npos);
    EXPECT_EQ(KEventHandler::TargetCount(), 0u);
}

TEST_F(KEventHandlerTest, ASendCallsTheChainAsItWasWhenItBegan) {
    // Made ahead of the first handler, which has to capture it in order to remove it.
    KEventCallback<> second = [this] { journal_.push_back("second"); };
    // Edits its own chain in the middle of a send: "second" goes and "added" comes, but the
    // running send still calls first and second only.
    KEventHandler::RegisterEvent<>("X", [this, second] {
        journal_.push_back("first");
        KEventHandler::UnregisterEvent<>("X", second);
        KEventHandler::RegisterEvent<>("X", [this] { journal_.push_back("added"); });
    });
    KEventHandler::RegisterEvent<>("X", second);
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, (Journal{"first", "second"})) << "removed during the send, still called in it";
    journal_.clear();
    // The chain holds "first" and "added" by now; removal by name takes both.
    KEventHandler::UnregisterEvent("X");
    KEventHandler::ExecuteEvent("X");
    EXPECT_TRUE(journal_.empty());
}

TEST_F(KEventHandlerTest, AnErrorInAHandlerStopsTheSendAndReachesTheSender) {
    KEventHandler::RegisterEvent<>("X", &PlainA);
    KEventHandler::RegisterEvent<>("X", [] { throw std::runtime_error("handler failed"); });
    KEventHandler::RegisterEvent<>("X", &PlainB);
    // The chain is A, the throwing lambda, B. The exception passes out through ExecuteEvent, so B
    // is never reached.
    EXPECT_THROW(KEventHandler::ExecuteEvent("X"), std::runtime_error);
    EXPECT_EQ(journal_, Journal{"A"});
    KEventHandler::ExecuteEvent("Y");  // the bus is still usable
}

TEST_F(KEventHandlerTest, HandlersOfADestroyedOwnerNeverRun) {
    Listener* doomed = MakeListener("Doomed");
    Listener* other = MakeListener("Other");
    // The braces pair an object with a member function, which makes that object the handler's
    // owner.
    KEventHandler::RegisterEvent<>("X", {doomed, &Listener::OnPing});
    KEventHandler::RegisterEvent<>("X", {other, &Listener::OnPing});
    // The target is other, which survives, while the owner is doomed. The owner alone decides that
    // OnValue must not run.
    KEventHandler::RegisterEvent<int>(other->sceneObject(), "Y", {doomed, &Listener::OnValue});
    // A lambda capturing the component, given the component as its owner.
    KEventHandler::RegisterEvent<>("X", KEventCallback<>(doomed, [doomed] { doomed->OnPing(); }));

    Engine::Object::DestroyImmediate(doomed->sceneObject());
    KEventHandler::ExecuteEvent("X");
    KEventHandler::ExecuteEvent(other->sceneObject(), "Y", 1);
    EXPECT_EQ(journal_, Journal{"Other.OnPing"});
    // Three entries were registered on the global chain and two of them belonged to doomed, which
    // leaves one.
    EXPECT_EQ(KEventHandler::HandlerCount("X"), 1u) << "the dead entries were dropped";
}

TEST_F(KEventHandlerTest, AnOwnerDestroyedByAnEarlierHandlerIsSkippedInTheSameSend) {
    Listener* victim = MakeListener("Victim");
    KEventHandler::RegisterEvent<>("X",
                                   [victim] { Engine::Object::DestroyImmediate(victim->sceneObject()); });
    // The send has already begun when the owner dies, so the owner has to be checked right before
    // each call and not just once at the start.
    KEventHandler::RegisterEvent<>("X", {victim, &Listener::OnPing});
    KEventHandler::ExecuteEvent("X");
    EXPECT_TRUE(journal_.empty());
}

TEST_F(KEventHandlerTest, TheTablesOfDestroyedTargetsGo) {
    // Ten matches' worth of boards: each round's objects register, then are destroyed.
    for (int round = 0; round < 10; ++round) {
        std::vector<Engine::SceneObject*> targets;
        for (int i = 0; i < 100; ++i) {
            targets.push_back(Engine::SceneObject::Create("T" + std::to_string(i)));
            // Over the ten rounds 1000 targets register, with at most 100 alive at a time. Nothing
            // here calls ClearTable, so the bound below holds only if dead tables are dropped
            // along the way.
            KEventHandler::RegisterEvent<>(targets.back(), "X", &PlainA);
        }
        for (Engine::SceneObject* target : targets) {
            Engine::Object::DestroyImmediate(target);
        }
    }
    EXPECT_LE(KEventHandler::TargetCount(), 256u) << "registrations sweep the tables of dead targets";
    Engine::SceneObject* survivor = Engine::SceneObject::Create("Survivor");
    // A live target must still register and receive after the sweeps.
    KEventHandler::RegisterEvent<>(survivor, "X", &PlainB);
    KEventHandler::ExecuteEvent(survivor, "X");
    EXPECT_EQ(journal_, Journal{"B"});
}

TEST_F(KEventHandlerTest, ClearTableEmptiesThePerObjectTableAndAnnouncesIt) {
    Engine::SceneObject* p = Engine::SceneObject::Create("P");
    KEventHandler::RegisterEvent<>(p, "X", &PlainA);
    KEventHandler::RegisterEvent<>("X", &PlainB);
    KEventHandler::RegisterEvent<>("OnEventHandlerClear", &PlainC);
    // Only the per-object tables go: the global PlainC hears the announcement, and the global
    // PlainB still answers the last send.
    KEventHandler::ClearTable();
    EXPECT_EQ(journal_, Journal{"C"});
    EXPECT_FALSE(KEventHandler::HasTargetTable(p));
    KEventHandler::ExecuteEvent(p, "X");
    KEventHandler::ExecuteEvent("X");
    EXPECT_EQ(journal_, (Journal{"C", "B"}));
}

TEST_F(KEventHandlerTest, DelayedSendsRunAtTheNextPassNewestFirstWithTheHandlersOfThen) {
    KScheduler::Instance();
    Engine::SceneObject* p = Engine::SceneObject::Create("P");
    // These sends are queued before any handler exists. Handlers are looked up at delivery, so the
    // ones registered below still receive them.
    KEventHandler::ExecuteDelayedEvent("X", 1);
    KEventHandler::ExecuteDelayedEvent("X", 2);
    KEventHandler::ExecuteDelayedEvent(p, "X", 3);
    KEventHandler::RegisterEvent<int>("X",
                                      [this](int v) { journal_.push_back("global " + std::to_string(v)); });
    KEventHandler::RegisterEvent<int>(p, "X",
                                      [this](int v) { journal_.push_back("P " + std::to_string(v)); });
    EXPECT_TRUE(journal_.empty());
    // A step of zero seconds is enough, since a delayed send needs a pass and not elapsed time.
    runtime_.Step(0.0);
    EXPECT_EQ(journal_, (Journal{"P 3", "global 2", "global 1"}));

    journal_.clear();
    KEventHandler::ExecuteDelayedEvent(p, "X", 4);
    Engine::Object::DestroyImmediate(p);
    runtime_.Step(0.1);
    EXPECT_TRUE(journal_.empty()) << "a target destroyed before the pass receives nothing";
}

TEST_F(KEventHandlerTest, ARepeatedSendFromOneBufferFollowsTheNameItHoldsNow) {
    KEventHandler::RegisterEvent<>("AAAA", &PlainA);
    KEventHandler::RegisterEvent<>("BBBB", &PlainB);
    std::string name = "AAAA";
    KEventHandler::ExecuteEvent(name);
    // Equal lengths let the text change in place. A lookup remembered by address alone would call
    // A again.
    name.replace(0, 4, "BBBB");  // the same characters' address, another name
    KEventHandler::ExecuteEvent(name);
    EXPECT_EQ(journal_, (Journal{"A", "B"}));

    // Address and text now match the first send, but the registration is gone, so a remembered
    // chain must not be used either.
    name.replace(0, 4, "AAAA");
    KEventHandler::UnregisterEvent("AAAA");
    KEventHandler::ExecuteEvent(name);
    EXPECT_EQ(journal_, (Journal{"A", "B"})) << "a removed name is not found again";
    KEventHandler::RegisterEvent<>("AAAA", &PlainC);
    KEventHandler::ExecuteEvent(name);
    EXPECT_EQ(journal_, (Journal{"A", "B", "C"}));
}

TEST_F(KEventHandlerTest, NetworkEventsAreImmediateSends) {
    Engine::SceneObject* p = Engine::SceneObject::Create("P");
    KEventHandler::RegisterEvent<>(KEvents::OnTouchDown, &PlainA);
    KEventHandler::RegisterEvent<int>(p, "X", [this](int) { journal_.push_back("P"); });
    // No step follows these two sends, so the journal shows that they ran inside the calls.
    KEventHandler::ExecuteNetworkEvent(KEvents::OnTouchDown);
    KEventHandler::ExecuteNetworkEvent(p, "X", 1);
    EXPECT_EQ(journal_, (Journal{"A", "P"}));
    EXPECT_STREQ(KEvents::OnGameObjectAssetLoaded, "OnGameObjectAssetLoaded");
}

}  // namespace
}  // namespace Oskel
