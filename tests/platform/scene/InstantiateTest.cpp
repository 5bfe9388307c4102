#include <string>
#include <vector>

#include "platform/core/HeadlessHost.h"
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

struct Setting {
    int power = 0;
    Engine::Ref<Engine::Transform> anchor;
    std::vector<Engine::Ref<Engine::SceneObject>> nodes;
};
BOOST_DESCRIBE_STRUCT(Setting, (), (power, anchor, nodes))

class Pawn : public Engine::Behaviour {
public:
    int money = 0;
    std::string label;
    Engine::Ref<Pawn> rival;
    Engine::Ref<Engine::SceneObject> outside;
    Setting setting;
    int runtimeOnly = 0;  // not described: a copy starts from the default
    int moneySeenInAwake = -1;
    bool rivalReadyInAwake = false;

protected:
    void Awake() override {
        moneySeenInAwake = money;
        rivalReadyInAwake = rival && rival->sceneObject() && rival->money >= 0;
    }

private:
    BOOST_DESCRIBE_CLASS(Pawn, (Engine::Behaviour), (money, label, rival, outside, setting), (), ())
};

// Deliberately not registered.
class Unregistered : public Engine::Behaviour {};

}  // namespace InstantiateFixtures

ENGINE_REFLECT(InstantiateFixtures::Setting);
ENGINE_REFLECT(InstantiateFixtures::Pawn);

namespace Engine {
namespace {

using InstantiateFixtures::Pawn;

class InstantiateTest : public ::testing::Test {
protected:
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};

    // Board ─ Red (Pawn, rival → Blue, outside → World) ─ Hat (inactive)
    //       └ Blue (Pawn, disabled, rival → Red, anchor → Board, nodes → [Red, World, Blue])
    // The template itself is inactive, as board templates are.
    SceneObject* MakeTemplate() {
        world_ = SceneObject::Create("World");
        SceneObject* board = SceneObject::Create("Board");
        board->SetActive(false);
        SceneObject* red = SceneObject::Create("Red", board->transform());
        SceneObject::Create("Hat", red->transform())->SetActive(false);
        SceneObject* blue = SceneObject::Create("Blue", board->transform());
        blue->SetLayer(7);
        blue->SetTag("Player");
        blue->transform()->SetLocalPosition({1, 2, 3});
        Pawn* redPawn = red->AddComponent<Pawn>();
        Pawn* bluePawn = blue->AddComponent<Pawn>();
        redPawn->money = 500;
        redPawn->label = "빨강";
        redPawn->runtimeOnly = 9;
        redPawn->rival = bluePawn;
        redPawn->outside = world_;
        bluePawn->money = 300;
        bluePawn->rival = redPawn;
        bluePawn->setting.power = 4;
        bluePawn->setting.anchor = board->transform();
        bluePawn->setting.nodes = {red, world_, blue};
        bluePawn->SetEnabled(false);
        return board;
    }
    SceneObject* world_ = nullptr;
};

TEST_F(InstantiateTest, CopiesTheTreeAndPointsInnerReferencesAtTheCopy) {
    SceneObject* board = MakeTemplate();
    SceneObject* holder = SceneObject::Create("Holder");
    SceneObject* copy = Instantiate(*board, holder->transform());
    ASSERT_NE(copy, nullptr);
    copy->SetActive(true);

    EXPECT_EQ(copy->name(), "Board(Clone)");
    EXPECT_EQ(copy->parent(), holder);
    Transform* red = copy->transform()->Find("Red");
    Transform* blue = copy->transform()->Find("Blue");
    ASSERT_TRUE(red && blue);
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
    EXPECT_EQ(blueCopy->setting.anchor.get(), copy->transform());
    ASSERT_EQ(blueCopy->setting.nodes.size(), 3u);
    EXPECT_EQ(blueCopy->setting.nodes[0].get(), red->sceneObject());
    EXPECT_EQ(blueCopy->setting.nodes[1].get(), world_);
    EXPECT_EQ(blueCopy->setting.nodes[2].get(), blue->sceneObject());
    EXPECT_FALSE(blueCopy->enabled());
    EXPECT_TRUE(redOriginal->rival.get() != blueCopy) << "the original is untouched";
    EXPECT_TRUE(log_.Sink().Texts(LogLevel::Error).empty());
}

TEST_F(InstantiateTest, CopyWakesOnlyWhenActiveAndSeesItsCopiedFields) {
    SceneObject* board = MakeTemplate();
    SceneObject* copy = Instantiate(*board);
    Pawn* redCopy = copy->transform()->Find("Red")->GetComponent<Pawn>();
    EXPECT_EQ(redCopy->moneySeenInAwake, -1) << "an inactive copy does not wake";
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
    original->transform()->SetLocalPosition({1, 0, 0});

    SceneObject* loose = Instantiate(*original);
    EXPECT_EQ(loose->parent(), nullptr);
    EXPECT_TRUE(loose->transform()->position() == Vector3(101, 0, 0));

    SceneObject* other = SceneObject::Create("Other");
    other->transform()->SetPosition({0, 50, 0});
    SceneObject* underOther = Instantiate(*original, other->transform());
    EXPECT_TRUE(underOther->transform()->localPosition() == Vector3(1, 0, 0));
    EXPECT_TRUE(underOther->transform()->position() == Vector3(1, 50, 0));

    SceneObject* placed =
        Instantiate(*original, Vector3(5, 5, 5), Quaternion::Euler(0, 90, 0), other->transform());
    EXPECT_TRUE(placed->transform()->position() == Vector3(5, 5, 5));
    EXPECT_TRUE(placed->transform()->forward() == Vector3(1, 0, 0));
}

TEST_F(InstantiateTest, ComponentFormReturnsTheCopiedComponent) {
    SceneObject* board = MakeTemplate();
    board->SetActive(true);
    Pawn* blue = board->transform()->Find("Blue")->GetComponent<Pawn>();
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
