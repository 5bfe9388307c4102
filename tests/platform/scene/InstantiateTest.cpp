/*
 * Exercises Instantiate on object trees whose components hold references, nested records and
 * containers, and checks what the copy shares with its source. A reference to something inside the
 * copied tree must name the matching copy, a reference out of the tree must keep its target, and a
 * field the reflection cannot see into must start from its default. The record and component types
 * are described and registered at namespace scope, and the tests then build trees from them under
 * the fixture's runtime. Several tests also read the captured log, where an error counts as a
 * failure unless the test expects one.
 */
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"

#include <gtest/gtest.h>

namespace InstantiateFixtures {

// A record held by value inside Pawn. It mixes a plain value, a single reference and a list of
// references, so one copy has to handle all three shapes.
struct Setting {
    int power = 0;
    Engine::Ref<Engine::Transform> anchor;
    std::vector<Engine::Ref<Engine::SceneObject>> nodes;
};
// Members missing from this list are invisible to the reflection, so a field added to the struct
// is copied only once it is named here too.
BOOST_DESCRIBE_STRUCT(Setting, (), (power, anchor, nodes))

class Pawn : public Engine::Behaviour {
public:
    int money = 0;
    std::string label;
    // The two template Pawns point at each other through this field, so one of the references
    // always names a component that the copy reaches later.
    Engine::Ref<Pawn> rival;
    // Set to an object that is not below the template, so a copy must hold the very same target.
    Engine::Ref<Engine::SceneObject> outside;
    Setting setting;
    int runtimeOnly = 0;  // not described: a copy starts from the default
    // -1 means that Awake has not run; the tests only store amounts of zero or more in money, so
    // the two cannot be confused.
    int moneySeenInAwake = -1;
    bool rivalReadyInAwake = false;

protected:
    // Records what the component can see at the moment it wakes. Its own fields must already be
    // filled in, and its rival must be a live component attached to an object, which would not
    // hold if copies woke one by one while the tree was still being built.
    void Awake() override {
        moneySeenInAwake = money;
        rivalReadyInAwake = rival && rival->sceneObject() && rival->money >= 0;
    }

private:
    // The lists name the bases, then the public, protected and private members. runtimeOnly and
    // the two fields written by Awake are left out, so a copy keeps their initializers.
    BOOST_DESCRIBE_CLASS(Pawn, (Engine::Behaviour), (money, label, rival, outside, setting), (), ())
};

// Deliberately not registered.
class Unregistered : public Engine::Behaviour {};

// A board template's settings, written the way game components write them: a record nested in the
// component's class, holding records that hold references, in every container the files know.
struct Stop {
    Engine::Ref<Engine::Transform> at;
    int cost = 0;
};
BOOST_DESCRIBE_STRUCT(Stop, (), (at, cost))

struct Route {
    Stop start;  // two records deep below the component's settings
    std::vector<Stop> stops;
};
BOOST_DESCRIBE_STRUCT(Route, (), (start, stops))

// Not described: the reflection cannot see into it, so it is runtime state.
struct Scratch {
    Engine::Ref<Engine::Transform> at;
};

// Uses its nested record once directly and once inside a vector, so the same reference paths are
// checked at two depths.
class BoardGame : public Engine::Behaviour {
public:
    // Each container kind appears once around a record that holds a reference: a vector of records
    // with vectors of their own, a map keyed by string, an optional and a fixed array.
    struct NSetting {
        Engine::Ref<Engine::Transform> root;
        Engine::Ref<Engine::SceneObject> outside;
        Route route;
        std::vector<Route> routes;
        std::map<std::string, Stop> named;
        std::optional<Stop> shortcut;
        std::array<Stop, 2> corners;
        // Written inside the class body, this form also serves a type that is nested in another
        // class.
        BOOST_DESCRIBE_CLASS(NSetting, (), (root, outside, route, routes, named, shortcut, corners), (), ())
    };
    // The member is named Setting but its type is NSetting; it has nothing to do with the Setting
    // record that Pawn uses.
    NSetting Setting;
    std::vector<NSetting> extraSettings;
    // Listed in the description below, although Scratch itself has none. The copy must therefore
    // leave this field and the vector after it at their defaults.
    Scratch scratch;
    std::vector<Scratch> scratches;
    std::function<int()> callback;

private:
    // All five members are named here, including the three whose types are opaque to the
    // reflection. That covers a described member of an undescribed type, which is a different case
    // from Pawn's runtimeOnly, a member that is not listed at all.
    BOOST_DESCRIBE_CLASS(BoardGame, (Engine::Behaviour),
                         (Setting, extraSettings, scratch, scratches, callback), (), ())
};

}  // namespace InstantiateFixtures

// Records are registered in their own right, besides the components that hold them. Scratch and
// Unregistered have no entry, and two of the tests depend on that.
ENGINE_REFLECT(InstantiateFixtures::Setting);
ENGINE_REFLECT(InstantiateFixtures::Pawn);
ENGINE_REFLECT(InstantiateFixtures::Stop);
ENGINE_REFLECT(InstantiateFixtures::Route);
ENGINE_REFLECT(InstantiateFixtures::BoardGame::NSetting);
ENGINE_REFLECT(InstantiateFixtures::BoardGame);

namespace Engine {
namespace {

using InstantiateFixtures::Pawn;

// Member order matters: the log capture is built first and destroyed last, so it spans the whole
// life of the runtime, and the host needs a runtime that already exists.
class InstantiateTest : public ::testing::Test {
protected:
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};

    // Board ─ Red (Pawn, rival → Blue, outside → World) ─ Hat (inactive)
    //       └ Blue (Pawn, disabled, rival → Red, anchor → Board, nodes → [Red, World, Blue])
    // The template itself is inactive, as board templates are.
    SceneObject* MakeTemplate() {
        // Created as a root of its own, not under Board, which is what makes it lie outside every
        // copy of Board.
        world_ = SceneObject::Create("World");
        SceneObject* board = SceneObject::Create("Board");
        // Board is switched off before any component is added, so AddComponent below wakes nothing
        // and the fields can be set in peace before the first Awake.
        board->SetActive(false);
        SceneObject* red = SceneObject::Create("Red", board->transform());
        SceneObject::Create("Hat", red->transform())->SetActive(false);
        SceneObject* blue = SceneObject::Create("Blue", board->transform());
        blue->SetLayer(7);
        blue->SetTag("Player");
        blue->transform()->SetLocalPosition({1, 2, 3});
        // Both Pawns must exist before either rival can be assigned, since each names the other.
        Pawn* redPawn = red->AddComponent<Pawn>();
        Pawn* bluePawn = blue->AddComponent<Pawn>();
        redPawn->money = 500;
        redPawn->label = "빨강";
        // 9 differs from the default of 0, so a copy that carried this field over would be
        // noticed.
        redPawn->runtimeOnly = 9;
        redPawn->rival = bluePawn;
        redPawn->outside = world_;
        bluePawn->money = 300;
        bluePawn->rival = redPawn;
        bluePawn->setting.power = 4;
        bluePawn->setting.anchor = board->transform();
        // The outside object sits between two inside ones, so the choice between remapping and
        // keeping has to be made for each element, not once for the list.
        bluePawn->setting.nodes = {red, world_, blue};
        bluePawn->SetEnabled(false);
        return board;
    }
    // Null until MakeTemplate has run; kept so that tests can compare outward references with it.
    SceneObject* world_ = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
    SceneObject* board = MakeTemplate();
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* copy = Instantiate(*board, holder->transform());
    ASSERT_NE(copy, nullptr);
    // The copy takes over the template's inactive state. Activating it wakes its Pawns, so the
    // checks below read the fields after Awake.
    copy->SetActive(true);

    EXPECT_EQ(copy->name(), "Board(Clone)");
    EXPECT_EQ(copy->parent(), holder);
    Transform* red = copy->transform()->Find("Red");
    Transform* blue = copy->transform()->Find("Blue");
    ASSERT_TRUE(red && blue);
    // Hat keeps its own inactive flag even though the root of the copy was just activated. The
    // child lookup still finds it, because Transform::Find sees inactive children.
    EXPECT_FALSE(red->Find("Hat")->sceneObject()->activeSelf());
    EXPECT_EQ(blue->sceneObject()->layer(), 7);
    EXPECT_EQ(blue->sceneObject()->tag(), "Player");
    EXPECT_TRUE(blue->localPosition() == Vector3(1, 2, 3));

    Pawn* redCopy = red->GetComponent<Pawn>();
    Pawn* blueCopy = blue->GetComponent<Pawn>();
    Pawn* redOriginal = board->transform()->Find("Red")->GetComponent<Pawn>();
    ASSERT_TRUE(redCopy && blueCopy);
    EXPECT_NE(redCopy, redOriginal);
    EXPECT_EQ(redCopy->money, 500);
    EXPECT_EQ(redCopy->label, "빨강");
    EXPECT_EQ(redCopy->runtimeOnly, 0);
    EXPECT_EQ(redCopy->rival.get(), blueCopy);
    EXPECT_EQ(redCopy->outside.get(), world_) << "references out of the tree are kept";
    EXPECT_EQ(blueCopy->rival.get(), redCopy);
    EXPECT_EQ(blueCopy->setting.power, 4);
    // The anchor named Board itself, so the root of the template counts as part of the tree and
    // maps to the root of the copy.
    EXPECT_EQ(blueCopy->setting.anchor.get(), copy->transform());
    ASSERT_EQ(blueCopy->setting.nodes.size(), 3u);
    EXPECT_EQ(blueCopy->setting.nodes[0].get(), red->sceneObject());
    EXPECT_EQ(blueCopy->setting.nodes[1].get(), world_);
    EXPECT_EQ(blueCopy->setting.nodes[2].get(), blue->sceneObject());
    EXPECT_FALSE(blueCopy->enabled());
    // Remapping must write into the fields of the copy. If it wrote into the template, Red's rival
    // there would now be the copied Blue.
    EXPECT_TRUE(redOriginal->rival.get() != blueCopy) << "the original is untouched";
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(InstantiateTest, ReferencesInsideNestedRecordsPointIntoTheCopy) {
    using InstantiateFixtures::BoardGame;
    using InstantiateFixtures::Stop;
    // Board (BoardGame) ─ Start ─ Node0 ─ Node1 ─ Node2; World stays outside.
    SceneObject* world = SceneObject::Create("World");
    SceneObject* board = SceneObject::Create("Board");
    board->SetActive(false);
    Transform* nodes[4] = {};
    // Indices and names are one apart: nodes[1] is Node0 and nodes[3] is Node2.
    const char* names[4] = {"Start", "Node0", "Node1", "Node2"};
    for (int i = 0; i < 4; ++i) {
        // All four nodes are direct children of Board, which is why the lookups in the copy can
        // use bare names without a path.
        nodes[i] = SceneObject::Create(names[i], board->transform())->transform();
    }
    BoardGame* game = board->AddComponent<BoardGame>();
    // An alias of the component's own record, so the assignments below fill the template directly.
    BoardGame::NSetting& setting = game->Setting;
    setting.root = board->transform();
    setting.outside = world;
    setting.route.start = {nodes[0], 1};
    setting.route.stops = {{nodes[1], 2}, {nodes[2], 3}};
    // Copies the finished route by value, so routes[0] repeats its references from inside another
    // container.
    setting.routes.push_back(setting.route);
    // routes[1] gets Node2 as its start with cost 4, then a single stop at Start with cost 5.
    setting.routes.emplace_back().start = {nodes[3], 4};
    setting.routes.back().stops.push_back({nodes[0], 5});
    // One entry points into the tree and one out of it, so both outcomes are needed within a
    // single map.
    setting.named = {{"corner", {nodes[3], 6}}, {"away", {world->transform(), 7}}};
    setting.shortcut = Stop{nodes[2], 8};
    setting.corners = {Stop{nodes[1], 9}, Stop{nodes[3], 10}};
    // Must come last: it copies the record as it stands, and anything set on it afterwards would
    // be missing from the extra entry.
    game->extraSettings = {setting};

    SceneObject* copy = Instantiate(*board);
    ASSERT_NE(copy, nullptr);
    const BoardGame& copied = *copy->GetComponent<BoardGame>();
    Transform* copiedNodes[4] = {};
    for (int i = 0; i < 4; ++i) {
        // The expected targets are looked up by name under the copy, independently of the
        // references being checked.
        copiedNodes[i] = copy->transform()->Find(names[i]);
        ASSERT_NE(copiedNodes[i], nullptr);
    }

    // Every reference of the copy's settings, with the object it must name now.
    auto rowsOf = [&](const BoardGame::NSetting& s, const std::string& where) {
        // Both pointers are kept as the common base Object, so Transform and SceneObject targets
        // fit in one list.
        struct Row {
            std::string field;
            const Object* got;
            const Object* want;
        };
        return std::vector<Row>{
            {where + ".root", s.root.get(), copy->transform()},
            {where + ".outside", s.outside.get(), world},
            {where + ".route.start.at", s.route.start.at.get(), copiedNodes[0]},
            {where + ".route.stops[0].at", s.route.stops.at(0).at.get(), copiedNodes[1]},
            {where + ".route.stops[1].at", s.route.stops.at(1).at.get(), copiedNodes[2]},
            {where + ".routes[0].start.at", s.routes.at(0).start.at.get(), copiedNodes[0]},
            {where + ".routes[1].start.at", s.routes.at(1).start.at.get(), copiedNodes[3]},
            {where + ".routes[1].stops[0].at", s.routes.at(1).stops.at(0).at.get(), copiedNodes[0]},
            {where + ".named[corner].at", s.named.at("corner").at.get(), copiedNodes[3]},
            {where + ".named[away].at", s.named.at("away").at.get(), world->transform()},
            {where + ".shortcut.at", s.shortcut.value().at.get(), copiedNodes[2]},
            {where + ".corners[0].at", s.corners[0].at.get(), copiedNodes[1]},
            {where + ".corners[1].at", s.corners[1].at.get(), copiedNodes[3]},
        };
    };
    // Stops the test here if the vector did not come along, since its first element is read next.
    ASSERT_EQ(copied.extraSettings.size(), 1u);
    for (const auto& rows :
         {rowsOf(copied.Setting, "Setting"), rowsOf(copied.extraSettings[0], "extraSettings[0]")}) {
        for (const auto& row : rows) {
            // The field path identifies the broken reference, for example Setting.named[away].at.
            EXPECT_EQ(row.got, row.want) << row.field;
        }
    }
    EXPECT_EQ(copied.Setting.routes.at(1).stops.at(0).cost, 5) << "values come along with the references";
    EXPECT_EQ(copied.Setting.named.at("away").cost, 7);
    // The template keeps its own references.
    EXPECT_EQ(game->Setting.route.start.at.get(), nodes[0]);
    // The template's map must still name the original Node2, not the copy's.
    EXPECT_EQ(game->Setting.named.at("corner").at.get(), nodes[3]);
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(InstantiateTest, FieldsTheReflectionCannotSeeIntoStartFromTheirDefaults) {
    using InstantiateFixtures::BoardGame;
    SceneObject* board = SceneObject::Create("Board");
    SceneObject* node = SceneObject::Create("Node", board->transform());
    BoardGame* game = board->AddComponent<BoardGame>();
    // Copied whole, these would keep pointing into the template: they are runtime state instead.
    game->scratch.at = node->transform();
    // Holds one element, so an empty vector in the copy shows that the field was left alone rather
    // than copied.
    game->scratches = {{node->transform()}};
    game->callback = [] { return 1; };

    const BoardGame& copied = *Instantiate(*board)->GetComponent<BoardGame>();
    EXPECT_EQ(copied.scratch.at.get(), nullptr);
    EXPECT_TRUE(copied.scratches.empty());
    EXPECT_FALSE(copied.callback);
    // Leaving such fields at their defaults is ordinary behaviour and must not be logged as an
    // error.
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(InstantiateTest, CopyWakesOnlyWhenActiveAndSeesItsCopiedFields) {
    SceneObject* board = MakeTemplate();
    SceneObject* copy = Instantiate(*board);
    Pawn* redCopy = copy->transform()->Find("Red")->GetComponent<Pawn>();
    EXPECT_EQ(redCopy->moneySeenInAwake, -1) << "an inactive copy does not wake";
    // Awake runs inside this call, without waiting for a frame, so its effects can be checked on
    // the next line.
    copy->SetActive(true);
    EXPECT_EQ(redCopy->moneySeenInAwake, 500);
    EXPECT_TRUE(redCopy->rivalReadyInAwake) << "every copy exists before any wakes";
    host_.RunFrames(1);
    EXPECT_TRUE(redCopy->isActiveAndEnabled());
}

TEST_F(InstantiateTest, PlacementFollowsParentOrWorld) {
    SceneObject* original = SceneObject::Create("Original");
    SceneObject* parent = SceneObject::Create("Parent");
    parent->transform()->SetPosition({100, 0, 0});
    original->transform()->SetParent(parent->transform());
    // Set after parenting, because SetParent keeps the world pose by default and would rewrite an
    // earlier local position. World x is now 100 + 1 = 101.
    original->transform()->SetLocalPosition({1, 0, 0});

    // Without a parent argument the copy becomes a root and takes the original's world position,
    // 101, not its local 1.
    SceneObject* loose = Instantiate(*original);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_TRUE(loose->transform()->position() == Vector3(101, 0, 0));

    SceneObject* other = SceneObject::Create("Other");
    other->transform()->SetPosition({0, 50, 0});
    // With a parent argument the local position is kept instead: (1, 0, 0) under Other at (0, 50,
    // 0) gives (1, 50, 0) in the world.
    SceneObject* underOther = Instantiate(*original, other->transform());
    EXPECT_TRUE(underOther->transform()->localPosition() == Vector3(1, 0, 0));
    EXPECT_TRUE(underOther->transform()->position() == Vector3(1, 50, 0));

    // An explicit pose is a world pose even when a parent is given, so y stays 5 although Other
    // stands at 50. The 90 degree turn about Y takes forward from +Z to +X.
    SceneObject* placed =
        Instantiate(*original, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0), other->transform());
    EXPECT_TRUE(placed->transform()->position() == Vector3(5, 5, 5));
    EXPECT_TRUE(placed->transform()->forward() == Vector3(1, 0, 0));
}

TEST_F(InstantiateTest, ComponentFormReturnsTheCopiedComponent) {
    SceneObject* board = MakeTemplate();
    board->SetActive(true);
    Pawn* blue = board->transform()->Find("Blue")->GetComponent<Pawn>();
    // Copies the object that owns the component and returns the counterpart of that component.
    // Board is not part of this copy, so Red lies outside it, whereas in the first test the same
    // field was remapped.
    Pawn* copy = Instantiate(*blue);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, blue);
    EXPECT_EQ(copy->money, 300);
    EXPECT_EQ(copy->sceneObject()->name(), "Blue(Clone)");
    EXPECT_EQ(copy->rival.get(), board->transform()->Find("Red")->GetComponent<Pawn>())
        << "the rival lies outside the copied object, so the reference is kept";
}

TEST_F(InstantiateTest, UnregisteredComponentIsLeftOutWithAnError) {
    SceneObject* original = SceneObject::Create("Original");
    // Added before the Pawn, so the Pawn's arrival in the copy shows that a refused component does
    // not stop the ones after it.
    original->AddComponent<InstantiateFixtures::Unregistered>();
    original->AddComponent<Pawn>()->money = 7;
    SceneObject* copy = Instantiate(*original);
    EXPECT_EQ(copy->GetComponent<InstantiateFixtures::Unregistered>(), nullptr);
    ASSERT_NE(copy->GetComponent<Pawn>(), nullptr);
    EXPECT_EQ(copy->GetComponent<Pawn>()->money, 7);
    EXPECT_EQ(log_.Sink().Texts(LogLevel::Error).size(), 1u);
}

}  // namespace
}  // namespace Engine
