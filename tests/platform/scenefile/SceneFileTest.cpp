/*
 * Exercises prefab and scene files end to end: object trees are built in memory or from JSON text,
 * written, read back and compared field by field. The fixture components carry the field kinds,
 * references and assets that the files must express, and their descriptions let reader and writer
 * reach them by name. Some tests drive the reader and writer directly and build into the runtime's
 * asset scene; others go through Resources or the runtime, which adds nested prefabs, logged
 * errors and placeholders. Assets come from a temporary resource folder that has to be filled
 * before anything is loaded.
 */
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/font/Font.h"
#include "platform/host/HeadlessHost.h"
#include "platform/log/ScopedLogCapture.h"
#include "platform/math/Color.h"
#include "platform/math/Color32.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector4.h"
#include "platform/reflect/Reflect.h"
#include "platform/render/Material.h"
#include "platform/resources/ResourceSceneFiles.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/TextAsset.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/scenefile/SceneFileReader.h"
#include "platform/scenefile/SceneFileWriter.h"
#include "tests/platform/audio/AudioTestClips.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace SceneFileFixtures {

// Files give enum values by name, spelt exactly: "Clubs" is a Suit, while 1 and "hearts" are
// refused by the bad-file cases.
enum class Suit { Hearts, Spades, Clubs };
BOOST_DESCRIBE_ENUM(Suit, Hearts, Spades, Clubs)

struct Setting {
    // Used both as a plain field and behind a shared_ptr, so the same struct is read inline and
    // through a pointer. Its field names are the keys in the files, as in the override path
    // "setting.Stage".
    int Stage = 0;
    Engine::Ref<Engine::Transform> Camera;
    std::vector<Engine::Ref<Engine::SceneObject>> nodes;
};
BOOST_DESCRIBE_STRUCT(Setting, (), (Stage, Camera, nodes))

// One field of every kind the files know.
class Everything : public Engine::Behaviour {
public:
    bool flag = false;
    // Narrow, unsigned and wide integers each have their own range; the bad-file cases refuse 300
    // here because an int8_t stops at 127.
    std::int8_t small = 0;
    std::uint16_t u16 = 0;
    std::int64_t big = 0;
    float ratio = 0.0f;
    double precise = 0.0;
    std::string label;
    Suit suit = Suit::Hearts;
    std::vector<int> numbers;
    // std::vector<bool> hands out proxy objects, not bool references, so element code written for
    // other vectors may not work on it.
    std::vector<bool> bits;
    // The length is fixed, so a list of another length is an error: [1, 2] fails with "exactly 3".
    std::array<float, 3> triple{};
    // JSON object keys are strings, so an integer key is spelt as text, as in {"-3": 1.5}. A list
    // of pairs such as [["a", 1], ["b", 2]] is accepted for this map too.
    std::map<std::string, int> scores;
    std::map<Suit, std::string> bySuit;
    std::map<int, float> byNumber;
    std::map<double, int> byWeight;  // a key type with no text form: pairs
    std::optional<int> maybe;
    // Starts with a value so that a null in the file has something to clear; with an empty
    // default, a skipped field and a null would look alike.
    std::optional<std::string> nothing = "default";
    std::shared_ptr<Setting> shared;
    Setting setting;
    Engine::Vector2 v2;
    Engine::Vector3 v3;
    Engine::Vector4 v4;
    Engine::Quaternion turn;
    Engine::Color tint;
    Engine::Color32 tint32;
    Engine::Rect area;
    // References to objects of the same tree must end up at the copy's own objects, while the
    // asset fields below keep pointing at the shared assets.
    Engine::Ref<Everything> other;
    Engine::Ref<Engine::Transform> anchor;
    Engine::Ref<Engine::Sprite> picture;
    // Typed as the base class, so the field itself does not tell which kind of asset it holds;
    // Fill puts a text asset here.
    Engine::Ref<Engine::Object> anyAsset;

private:
    int hidden = 0;  // described private fields are file fields too

public:
    int Hidden() const { return hidden; }
    void SetHidden(int value) { hidden = value; }

private:
    // The description sits inside the class because it names the private member hidden. After the
    // bases come the public, protected and private members, in that order. A new field must be
    // listed here to be known by name, and added to Fill and ExpectSame to be covered.
    BOOST_DESCRIBE_CLASS(Everything, (Engine::Behaviour),
                         (flag, small, u16, big, ratio, precise, label, suit, numbers, bits, triple, scores,
                          bySuit, byNumber, byWeight, maybe, nothing, shared, setting, v2, v3, v4, turn, tint,
                          tint32, area, other, anchor, picture, anyAsset),
                         (), (hidden))
};

class Die : public Engine::Behaviour {
public:
    // Shows which file or override set the value last: 6 for the root in Dice, 1 for its Body, 3
    // for Body after Board's override.
    int pips = 0;
    Engine::Ref<Engine::SceneObject> body;
    Setting setting;

private:
    BOOST_DESCRIBE_CLASS(Die, (Engine::Behaviour), (pips, body, setting), (), ())
};

class BoardLinks : public Engine::Behaviour {
public:
    // Board spells these three differently: "Dice1/Core:Die" names a component, "Dice2" only an
    // object on which the field's type finds the Die, and "Dice2/Extra" an object whose transform
    // is taken.
    Engine::Ref<Die> first;
    Engine::Ref<Die> second;
    Engine::Ref<Engine::Transform> extra;

private:
    BOOST_DESCRIBE_CLASS(BoardLinks, (Engine::Behaviour), (first, second, extra), (), ())
};

// A field for every kind of asset a file can name, and one reference into a nested instance.
class AssetUser : public Engine::Behaviour {
public:
    int marker = 0;
    Engine::Ref<Engine::Sprite> picture;
    Engine::Ref<Engine::Texture2D> texture;
    Engine::Ref<Engine::AudioClip> sound;
    Engine::Ref<Engine::TextAsset> text;
    Engine::Ref<Engine::Material> material;
    Engine::Ref<Engine::Font> font;
    // piece names another prefab file through "asset", whereas die points through "ref" into an
    // instance nested in the same file.
    Engine::Ref<Engine::SceneObject> piece;
    Engine::Ref<Die> die;

private:
    BOOST_DESCRIBE_CLASS(AssetUser, (Engine::Behaviour),
                         (marker, picture, texture, sound, text, material, font, piece, die), (), ())
};

}  // namespace SceneFileFixtures

ENGINE_REFLECT(SceneFileFixtures::Suit);
ENGINE_REFLECT(SceneFileFixtures::Setting);
ENGINE_REFLECT(SceneFileFixtures::Everything);
// Files may name this type in full or as plain "Die"; kDice uses both spellings.
ENGINE_REFLECT(SceneFileFixtures::Die);
ENGINE_REFLECT(SceneFileFixtures::BoardLinks);
ENGINE_REFLECT(SceneFileFixtures::AssetUser);

namespace Engine {
namespace {

using namespace SceneFileFixtures;
using Testing::TempResourceFolder;

// The two dice point at each other: the root's body is "Body", a path counted from the root, and
// Body's own is "", the empty path, which is the root itself.
constexpr const char* kDice = R"({
  "format": "pennyroad-prefab", "version": 1,
  "root": { "name": "Dice",
            "components": [ { "type": "SceneFileFixtures::Die", "fields": { "pips": 6, "body": {"ref": "Body"} } } ],
            "children": [ { "name": "Body", "components": [
              { "type": "Die", "fields": { "pips": 1, "body": {"ref": ""} } } ] } ] } })";

// Nests Dice twice, once without and once with the .prefab extension. The overrides of Dice1
// address objects by the names in Dice's own file, so they say "Body" even though the last one
// renames it. Board's own references see the result instead, hence "Dice1/Core:Die". Dice2 has no
// overrides, but it adds a child and starts inactive.
constexpr const char* kBoard = R"({
  "format": "pennyroad-prefab", "version": 1,
  "root": { "name": "Board", "active": false,
            "components": [ { "type": "SceneFileFixtures::BoardLinks",
                              "fields": { "first": {"ref": "Dice1/Core:Die"}, "second": {"ref": "Dice2"},
                                          "extra": {"ref": "Dice2/Extra"} } } ],
            "children": [
              { "prefab": "Prefabs/Dice", "name": "Dice1", "transform": { "position": [1, 0, 0] },
                "overrides": [ { "path": "Body", "component": "Die", "field": "pips", "value": 3 },
                               { "path": "", "component": "Die", "field": "setting.Stage", "value": 4 },
                               { "path": "Body", "name": "Core" } ] },
              { "prefab": "Prefabs/Dice.prefab", "name": "Dice2", "active": false,
                "children": [ { "name": "Extra" } ] } ] } })";

class SceneFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Only writes files and loads nothing yet, so the order is free; loading Board later needs
        // Dice as well, because Board nests it.
        folder_.WritePng("NodeImgs/3.png", 1, 1, {10, 20, 30, 255});
        folder_.Write("Texts/note.txt", "note");
        folder_.Write("Prefabs/Dice.prefab", kDice);
        folder_.Write("Prefabs/Board.prefab", kBoard);
    }

    // Error texts since the log was last cleared. Tests with several rows clear it before each
    // load so that the count belongs to one row.
    std::vector<std::string> Errors() const { return log_.Sink().Texts(LogLevel::Error); }

    // Builds a prefab from text alone; "Memory.prefab" is not a file in the folder. A null root
    // fails the test here but is still returned, so callers must check it before use.
    SceneObject* Read(const std::string& text) {
        SceneFileReader reader(ResourceSceneFiles::Sources());
        SceneObject* root = reader.ReadPrefabText(text, "Memory.prefab", runtime_.assetScene());
        EXPECT_NE(root, nullptr) << reader.error();
        return root;
    }

    // Members are built from top to bottom and destroyed in reverse: the folder outlives the
    // runtime, the log capture covers the runtime's start and end, and the host, which takes
    // runtime_, must come after it.
    TempResourceFolder folder_;
    ScopedLogCapture log_;
    Runtime runtime_;
    HeadlessHost host_{runtime_, 0.1};
};

// Fills every field of `e` with something other than its default.
void Fill(Everything& e, int seed, Everything* other, Transform* anchor, SceneObject* node) {
    // seed keeps two filled components apart: small is -100 for seed 0 and -99 for seed 1, so
    // values swapped between objects fail the comparison. small fits its type for seeds from 0 to
    // 227.
    e.flag = true;
    e.small = static_cast<std::int8_t>(-100 + seed);
    e.u16 = static_cast<std::uint16_t>(65000 + seed);
    // Needs more than 32 bits, so a step through a 32-bit integer on the way would lose it.
    e.big = -9000000000000LL - seed;
    // Neither 0.1 nor 1/3 has an exact binary form. ExpectSame compares exactly, so the file must
    // hold enough digits to restore the same value.
    e.ratio = 0.1f * static_cast<float>(seed + 1);
    e.precise = 1.0 / 3.0 + seed;
    // The quotes have to be escaped in JSON, and the letters outside ASCII must come back as the
    // same bytes.
    e.label = "Ünïcode \"quoted\" " + std::to_string(seed);
    e.suit = Suit::Clubs;
    e.numbers = {3, 1, 4, seed};
    e.bits = {true, false, true};
    // The last value is so small that fixed notation with six decimals would turn it into 0.
    e.triple = {1.5f, -2.25f, 1e-7f};
    e.scores = {{"alice", 10}, {"bob", seed}};
    e.bySuit = {{Suit::Spades, "black"}, {Suit::Hearts, "red"}};
    e.byNumber = {{-5, 0.5f}, {7, 2.0f}};
    e.byWeight = {{1.5, 3}, {-0.25, 4}};
    e.maybe = 42 + seed;
    e.nothing.reset();
    // References sit inside a pointed-to struct here and inside a list below, so the writer has to
    // look for them at depth and not just among the direct fields.
    e.shared = std::make_shared<Setting>(Setting{9, anchor, {node}});
    e.setting.Stage = 2 + seed;
    e.setting.Camera = anchor;
    // The null entry must keep its place: the list reads back with two entries, the second of them
    // null.
    e.setting.nodes = {node, nullptr};
    e.v2 = {1.25f, -3};
    e.v3 = {0.1f, 0.2f, 0.3f};
    e.v4 = {1, 2, 3, 4};
    e.turn = Quaternion::Euler({10, 20, 30});
    e.tint = {0.25f, 0.5f, 0.75f, 1};
    e.tint32 = {1, 2, 3, 255};
    e.area = {1, 2, 30, 40};
    e.other = other;
    e.anchor = anchor;
    // Needs the files that SetUp wrote. A later load of the same path must give the same object,
    // which is why ExpectSame can compare these pointers directly.
    e.picture = Resources::Load<Sprite>("NodeImgs/3");
    e.anyAsset = Resources::Load<Object>("Texts/note");
    e.SetHidden(77 + seed);
}

// Pairs each object of one tree with the object at the same place in another.
void Pair(const SceneObject& a, const SceneObject& b, std::map<const Object*, const Object*>& pairs) {
    // The object and its transform get entries of their own, since a reference may lead to either.
    pairs[&a] = &b;
    pairs[a.transform()] = b.transform();
    const auto ca = a.GetAllComponents();
    const auto cb = b.GetAllComponents();
    // Pairing goes by position, so equal counts come first. A fatal failure leaves only this call,
    // and the map then lacks the rest of the subtree.
    ASSERT_EQ(ca.size(), cb.size()) << a.name();
    for (std::size_t i = 0; i < ca.size(); ++i) {
        pairs[ca[i]] = cb[i];
    }
    ASSERT_EQ(a.childCount(), b.childCount()) << a.name();
    for (int i = 0; i < a.childCount(); ++i) {
        Pair(*a.GetChild(i), *b.GetChild(i), pairs);
    }
}

void ExpectSame(const Everything& a, const Everything& b,
                const std::map<const Object*, const Object*>& pairs) {
    // Turns a reference held by the original into the object expected in the copy; null stays
    // null. at() throws for an object outside the paired trees, so references that leave the tree
    // cannot be checked here.
    auto mapped = [&](const Object* original) { return original ? pairs.at(original) : nullptr; };
    EXPECT_EQ(a.enabled(), b.enabled());
    EXPECT_EQ(a.flag, b.flag);
    EXPECT_EQ(a.small, b.small);
    EXPECT_EQ(a.u16, b.u16);
    EXPECT_EQ(a.big, b.big);
    EXPECT_EQ(a.ratio, b.ratio);
    EXPECT_EQ(a.precise, b.precise);
    EXPECT_EQ(a.label, b.label);
    EXPECT_EQ(a.suit, b.suit);
    EXPECT_EQ(a.numbers, b.numbers);
    EXPECT_EQ(a.bits, b.bits);
    EXPECT_EQ(a.triple, b.triple);
    EXPECT_EQ(a.scores, b.scores);
    EXPECT_EQ(a.bySuit, b.bySuit);
    EXPECT_EQ(a.byNumber, b.byNumber);
    EXPECT_EQ(a.byWeight, b.byWeight);
    EXPECT_EQ(a.maybe, b.maybe);
    EXPECT_EQ(a.nothing, b.nothing);
    // Both must be null or both set before either is dereferenced.
    ASSERT_EQ(a.shared == nullptr, b.shared == nullptr);
    if (a.shared) {
        EXPECT_EQ(a.shared->Stage, b.shared->Stage);
        EXPECT_EQ(mapped(a.shared->Camera.get()), b.shared->Camera.get());
    }
    EXPECT_EQ(a.setting.Stage, b.setting.Stage);
    EXPECT_EQ(mapped(a.setting.Camera.get()), b.setting.Camera.get());
    // Sizes first, because the loop indexes both lists by the size of a's.
    ASSERT_EQ(a.setting.nodes.size(), b.setting.nodes.size());
    for (std::size_t i = 0; i < a.setting.nodes.size(); ++i) {
        EXPECT_EQ(mapped(a.setting.nodes[i].get()), b.setting.nodes[i].get());
    }
    EXPECT_EQ(a.v2, b.v2);
    EXPECT_EQ(a.v3, b.v3);
    EXPECT_EQ(a.v4, b.v4);
    EXPECT_EQ(a.turn, b.turn);
    EXPECT_EQ(a.tint, b.tint);
    EXPECT_EQ(a.tint32, b.tint32);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(mapped(a.other.get()), b.other.get());
    EXPECT_EQ(mapped(a.anchor.get()), b.anchor.get());
    EXPECT_EQ(a.picture.get(), b.picture.get());  // assets are shared, not copied
    EXPECT_EQ(a.anyAsset.get(), b.anyAsset.get());
    EXPECT_EQ(a.Hidden(), b.Hidden());
}

// Builds Root, Left and Right as a chain. The components on Root and Right refer to each other, so
// one of the references points at something that stands later in the file and can only be settled
// once that object exists.
TEST_F(SceneFileTest, AWrittenTreeReadsBackWithEveryFieldAndReference) {
    SceneObject* root = SceneObject::Create("Root");
    root->SetActive(false);
    SceneObject* left = SceneObject::Create("Left", root->transform());
    SceneObject* right = SceneObject::Create("Right", left->transform());
    right->SetActive(false);
    right->SetLayer(5);
    right->SetTag("Player");
    right->transform()->SetLocalPosition({1.5f, -2, 3});
    right->transform()->SetLocalEulerAngles({0, 90, 0});
    right->transform()->SetLocalScale({2, 2, 2});
    auto* a = root->AddComponent<Everything>();
    auto* b = right->AddComponent<Everything>();
    b->SetEnabled(false);
    // Both components must exist before the first call, since each one stores a pointer to the
    // other.
    Fill(*a, 0, b, right->transform(), left);
    Fill(*b, 1, a, root->transform(), root);
    // Leaves one shared pointer null while the other component keeps its Setting, so both forms go
    // through the file.
    b->shared.reset();

    SceneFileWriter writer(ResourceSceneFiles::Sources());
    const std::string text = writer.WritePrefab(*root);
    // A warning would mean that something could not be written, such as a reference that leaves
    // the tree.
    EXPECT_TRUE(writer.warnings().empty()) << ::testing::PrintToString(writer.warnings());

    SceneObject* copy = Read(text);
    ASSERT_NE(copy, nullptr);
    std::map<const Object*, const Object*> pairs;
    // The map has to be complete before ExpectSame looks up references in it.
    Pair(*root, *copy, pairs);
    const SceneObject* copyRight = copy->GetChild(0)->GetChild(0);
    EXPECT_EQ(copyRight->name(), "Right");
    EXPECT_FALSE(copy->activeSelf());
    EXPECT_FALSE(copyRight->activeSelf());
    EXPECT_EQ(copyRight->layer(), 5);
    EXPECT_EQ(copyRight->tag(), "Player");
    EXPECT_EQ(copyRight->transform()->localPosition(), right->transform()->localPosition());
    EXPECT_EQ(copyRight->transform()->localScale(), Vector3(2, 2, 2));
    // The rotation was set through Euler angles and is compared as the angle between both results,
    // with a small tolerance; position and scale are compared exactly.
    EXPECT_LT(Quaternion::Angle(copyRight->transform()->localRotation(), right->transform()->localRotation()),
              1e-3f);
    ExpectSame(*a, *copy->GetComponent<Everything>(), pairs);
    ExpectSame(*b, *copyRight->GetComponent<Everything>(), pairs);

    // Writing what was read gives the same file: nothing is lost or changed on the way.
    EXPECT_EQ(writer.WritePrefab(*copy), text);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneFileTest, WholeScenesRoundTripAndOutsideReferencesAreReported) {
    SceneObject* outside = SceneObject::Create("Outside");
    Scene& scene = runtime_.activeScene();
    SceneObject* first = SceneObject::Create("First");
    SceneObject* second = SceneObject::Create("Second");
    auto* e = first->AddComponent<Everything>();
    e->anchor = second->transform();
    e->other = second->AddComponent<Everything>();
    // outside is in the same scene but not among the roots passed to the writer below, so this
    // reference has no path in the file.
    e->setting.nodes = {outside};

    SceneFileWriter writer(ResourceSceneFiles::Sources());
    const std::vector<SceneObject*> roots = {first, second};
    const std::string text = writer.WriteScene(roots);
    // The unreachable reference costs one warning that names its field, and the text is still
    // produced. Read back, the entry keeps its place in the list but is null.
    ASSERT_EQ(writer.warnings().size(), 1u);
    EXPECT_NE(writer.warnings()[0].find("setting.nodes"), std::string::npos) << writer.warnings()[0];
    // Given the whole scene, the writer includes Outside. text was taken from the shorter list,
    // and it is the one read below.
    EXPECT_NE(writer.WriteScene(scene).find("\"Outside\""), std::string::npos);

    SceneFileReader reader(ResourceSceneFiles::Sources());
    // The copies go into the asset scene, which keeps the originals in the active scene out of the
    // root count.
    ASSERT_TRUE(reader.ReadSceneText(text, "Memory.scene", runtime_.assetScene())) << reader.error();
    const auto built = runtime_.assetScene().GetRootGameObjects();
    ASSERT_EQ(built.size(), 2u);
    const auto* copy = built[0]->GetComponent<Everything>();
    // The target is under a different root, so references in a scene file must be able to cross
    // from one root to another.
    EXPECT_EQ(copy->anchor.get(), built[1]->transform());
    EXPECT_EQ(copy->other.get(), built[1]->GetComponent<Everything>());
    ASSERT_EQ(copy->setting.nodes.size(), 1u);
    EXPECT_EQ(copy->setting.nodes[0].get(), nullptr);
}

TEST_F(SceneFileTest, NestedPrefabsResolveThroughTheirInstancesAndSurviveInstantiate) {
    SceneObject* board = Resources::Load<SceneObject>("Prefabs/Board");
    ASSERT_NE(board, nullptr) << ::testing::PrintToString(Errors());
    ASSERT_EQ(board->childCount(), 2);
    SceneObject* dice1 = board->GetChild(0);
    SceneObject* dice2 = board->GetChild(1);
    EXPECT_EQ(dice1->name(), "Dice1");
    EXPECT_EQ(dice2->name(), "Dice2");
    EXPECT_EQ(dice1->transform()->localPosition(), Vector3(1, 0, 0));
    // activeSelf does not depend on the parent: Dice1 is active under an inactive Board, and Dice2
    // is inactive through its own "active" key.
    EXPECT_TRUE(dice1->activeSelf());
    EXPECT_FALSE(dice2->activeSelf());
    EXPECT_FALSE(board->activeSelf());

    SceneObject* core = dice1->GetChild(0);
    EXPECT_EQ(core->name(), "Core");  // renamed by an override
    const Die* dice1Die = dice1->GetComponent<Die>();
    const Die* coreDie = core->GetComponent<Die>();
    // Inside the nested file, paths are from the instance's root.
    EXPECT_EQ(dice1Die->body.get(), core);
    EXPECT_EQ(coreDie->body.get(), dice1);
    // 6 comes straight from Dice, 4 was set in a nested struct through the dotted path
    // setting.Stage, and 3 replaces Body's 1.
    EXPECT_EQ(dice1Die->pips, 6);
    EXPECT_EQ(dice1Die->setting.Stage, 4);
    EXPECT_EQ(coreDie->pips, 3);
    // The second instance is untouched by the first one's overrides and has its extra child.
    EXPECT_EQ(dice2->GetChild(0)->GetComponent<Die>()->pips, 1);
    // Body from Dice comes first and the added child after it, so Extra has index 1.
    ASSERT_EQ(dice2->childCount(), 2);
    EXPECT_EQ(dice2->GetChild(1)->name(), "Extra");

    const BoardLinks* links = board->GetComponent<BoardLinks>();
    EXPECT_EQ(links->first.get(), coreDie);
    EXPECT_EQ(links->second.get(), dice2->GetComponent<Die>());
    EXPECT_EQ(links->extra.get(), dice2->GetChild(1)->transform());

    // Instantiate must lead references within the tree to the copy's objects; the comparisons
    // below fail if one still points into board.
    SceneObject* copy = Instantiate(*board);
    const BoardLinks* copyLinks = copy->GetComponent<BoardLinks>();
    SceneObject* copyCore = copy->GetChild(0)->GetChild(0);
    EXPECT_EQ(copyLinks->first.get(), copyCore->GetComponent<Die>());
    EXPECT_EQ(copyLinks->second.get(), copy->GetChild(1)->GetComponent<Die>());
    EXPECT_EQ(copyCore->GetComponent<Die>()->body.get(), copy->GetChild(0));
    EXPECT_EQ(copy->GetChild(0)->GetComponent<Die>()->body.get(), copyCore);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(SceneFileTest, ValuesAcceptTheirAlternativeSpellings) {
    SceneObject* root = Read(R"({"format": "pennyroad-prefab", "version": 1, "root": {
        "transform": { "euler": [0, 90, 0] },
        "components": [ { "type": "Everything", "fields": {
          "turn": {"euler": [0, 0, 90]}, "v3": {"x": 1, "z": 3}, "area": [1, 2, 3, 4],
          "scores": [["a", 1], ["b", 2]], "byNumber": {"-3": 1.5}, "byWeight": [[2.5, 5]],
          "maybe": null, "nothing": "set", "shared": {"Stage": 8}, "anchor": {"ref": ""},
          "other": {"ref": ":SceneFileFixtures::Everything"}, "picture": {"asset": "NodeImgs/3.png"} } } ] } })");
    ASSERT_NE(root, nullptr);
    const auto* e = root->GetComponent<Everything>();
    EXPECT_LT(Quaternion::Angle(e->turn, Quaternion::Euler({0, 0, 90})), 1e-3f);
    EXPECT_LT(Quaternion::Angle(root->transform()->localRotation(), Quaternion::Euler({0, 90, 0})), 1e-3f);
    // y is absent from the file and stays at 0.
    EXPECT_EQ(e->v3, Vector3(1, 0, 3));
    EXPECT_EQ(e->area, Rect(1, 2, 3, 4));
    EXPECT_EQ(e->scores, (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
    EXPECT_EQ(e->byNumber, (std::map<int, float>{{-3, 1.5f}}));
    EXPECT_EQ(e->byWeight, (std::map<double, int>{{2.5, 5}}));
    EXPECT_FALSE(e->maybe.has_value());
    EXPECT_EQ(e->nothing, "set");
    ASSERT_NE(e->shared, nullptr);
    EXPECT_EQ(e->shared->Stage, 8);
    EXPECT_EQ(e->anchor.get(), root->transform());  // a plain object path fills a Transform field
    // The path before the first colon is empty, which means the root; the later colons belong to
    // the type name. The component therefore refers to itself.
    EXPECT_EQ(e->other.get(), e);
    // The file gives the path with its extension and this load without it; both yield the same
    // Sprite.
    EXPECT_EQ(e->picture.get(), Resources::Load<Sprite>("NodeImgs/3"));
}

TEST_F(SceneFileTest, EveryBadFileFailsWithOneErrorLineAndLeavesNothingBehind) {
    // LoopA and LoopB nest each other. A load that enters at LoopA must stop and report the chain
    // up to where it closes: LoopA, LoopB, LoopA.
    folder_.Write(
        "Prefabs/LoopA.prefab",
        R"({"format": "pennyroad-prefab", "version": 1, "root": {"children": [{"prefab": "Prefabs/LoopB"}]}})");
    folder_.Write(
        "Prefabs/LoopB.prefab",
        R"({"format": "pennyroad-prefab", "version": 1, "root": {"children": [{"prefab": "Prefabs/LoopA"}]}})");
    // Leaves the outer object open, so the complete texts built on it end with one more brace than
    // the root itself needs.
    const std::string head = R"({"format": "pennyroad-prefab", "version": 1, "root": )";
    // Puts the fields on an Everything component of Child, below Top, so an error has an object to
    // name. The tail closes the component, its list, Child, the children list, Top and the outer
    // object, in that order.
    auto withFields = [&](const std::string& fields) {
        return head + R"({"name": "Top", "children": [ {"name": "Child", "components": [
            {"type": "SceneFileFixtures::Everything", "fields": )" +
               fields + "}]}]}}";
    };
    struct Case {
        const char* name;
        std::string text;
        // Each of these pieces must occur somewhere in the one error line.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"syntax", head + "{\"name\": \"Top\",\n }}", {"line 2, column 2"}},
        {"truncated", head + "{\"name\": \"To", {"line 1"}},
        {"not an object", "[1, 2]", {"JSON object"}},
        {"unknown format", R"({"format": "pennyroad-save", "version": 1})", {"unknown format"}},
        {"line break in a quoted format",
         R"({"format": "pen\nyroad-prefab", "version": 1})",
         {R"(unknown format "pen\nyroad-prefab")"}},
        {"control character in a quoted field name",
         withFields(R"({"no\u001bpe": 1})"),
         {R"(field 'no\x1bpe')"}},
        {"wrong version", R"({"format": "pennyroad-prefab", "version": 2, "root": {}})", {"\"version\""}},
        {"unknown key",
         head + R"({"name": "Top", "colour": 1}})",
         {"the root object", "unknown key \"colour\""}},
        {"unknown component type",
         head + R"({"name": "Top", "components": [{"type": "Nope::Missing"}]}})",
         {"the root object", "Nope::Missing", "unknown component type"}},
        {"not a component", head + R"({"components": [{"type": "Engine::Vector3"}]}})", {"not a component"}},
        {"unknown field",
         withFields(R"({"nope": 1})"),
         {"object 'Child'", "Everything", "field 'nope'", "unknown field"}},
        {"wrong value type",
         withFields(R"({"ratio": "fast"})"),
         {"field 'ratio'", "expected a number, got a string"}},
        {"fraction for an integer", withFields(R"({"big": 1.5})"), {"field 'big'", "expected an integer"}},
        {"out of range", withFields(R"({"small": 300})"), {"field 'small'", "out of range"}},
        {"enum as number", withFields(R"({"suit": 1})"), {"field 'suit'", "expected the name of a Suit"}},
        {"unknown enum name", withFields(R"({"suit": "hearts"})"), {"field 'suit'", "unknown Suit name"}},
        {"array length", withFields(R"({"triple": [1, 2]})"), {"field 'triple'", "exactly 3"}},
        {"nested unknown field", withFields(R"({"setting": {"Stag": 1}})"), {"field 'setting.Stag'"}},
        {"broken reference",
         withFields(R"({"other": {"ref": "Missing/Child"}})"),
         {"field 'other'", "broken reference 'Missing/Child'"}},
        {"reference of the wrong type",
         withFields(R"({"other": {"ref": "Child:Engine::Transform"}})"),
         {"field 'other'", "does not fit"}},
        {"reference to a missing component",
         withFields(R"({"other": {"ref": ""}})"),
         {"field 'other'", "has no SceneFileFixtures::Everything"}},
        {"bad reference value", withFields(R"({"other": "Child"})"), {"field 'other'", "null, {\"ref\""}},
        {"refused asset path",
         withFields(R"({"picture": {"asset": "../NodeImgs/3"}})"),
         {"field 'picture'", "unknown asset '../NodeImgs/3'", "refused path"}},
        {"asset of the wrong type",
         withFields(R"({"picture": {"asset": "Texts/note"}})"),
         {"field 'picture'", "unknown asset 'Texts/note'", "is a TextAsset"}},
        {"cyclic nested prefab",
         head + R"({"children": [{"prefab": "Prefabs/LoopA"}]}})",
         {"cyclic nested prefab", "Prefabs/LoopA -> Prefabs/LoopB -> Prefabs/LoopA"}},
        {"self nesting", head + R"({"children": [{"prefab": "Prefabs/Bad"}]}})", {"cyclic nested prefab"}},
        {"refused nested prefab path",
         head + R"({"children": [{"prefab": "/Prefabs/Dice"}]}})",
         {"nested prefab '/Prefabs/Dice'", "refused path"}},
        {"root of a missing prefab",
         head + R"({"prefab": "Prefabs/Gone"}})",
         {"nested prefab 'Prefabs/Gone'"}},
        {"root whose own root is missing",
         head + R"({"prefab": "Prefabs/Hollow"}})",
         {"the root is left out", "nested prefab 'Prefabs/Gone'"}},
        {"override path",
         head + R"({"children": [{"prefab": "Prefabs/Dice", "overrides": [{"path": "Nope"}]}]}})",
         {"names no object"}},
        {"override field",
         head + R"({"children": [{"prefab": "Prefabs/Dice", "name": "D", "overrides": [
                  {"path": "Body", "component": "Die", "field": "pip", "value": 1}]}]}})",
         {"'D/Body'", "field 'pip'", "unknown field"}},
        {"error inside a nested file",
         head + R"({"children": [{"prefab": "Prefabs/Broken"}]}})",
         {"Prefabs/Broken.prefab (nested in Prefabs/Bad.prefab)", "field 'pips'"}},
    };
    // Nested by two of the rows above: Broken has a bad value of its own, so the error must name
    // the inner file as well as Bad, and the root of Hollow is itself a missing prefab.
    folder_.Write("Prefabs/Broken.prefab", R"({"format": "pennyroad-prefab", "version": 1, "root": {
        "components": [ {"type": "Die", "fields": {"pips": "six"}} ] } })");
    folder_.Write("Prefabs/Hollow.prefab",
                  R"({"format": "pennyroad-prefab", "version": 1, "root": {"prefab": "Prefabs/Gone"}})");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row overwrites the same file and loads the same path, so a failed load must not
        // leave a result that hides the next text.
        folder_.Write("Prefabs/Bad.prefab", c.text);
        log_.Sink().Clear();
        EXPECT_EQ(Resources::Load<SceneObject>("Prefabs/Bad"), nullptr);
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        // No raw line break or escape character from a file may reach the log.
        EXPECT_EQ(errors[0].find_first_of("\n\r\x1b"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find("Prefabs/Bad.prefab"), std::string::npos) << errors[0];
        for (const std::string& part : c.expected) {
            EXPECT_NE(errors[0].find(part), std::string::npos) << "'" << part << "' not in: " << errors[0];
        }
        // Some rows fail after objects such as Top have been read, so a root found here would be a
        // half-built tree.
        EXPECT_EQ(runtime_.assetScene().rootCount(), 0);
    }
}

TEST_F(SceneFileTest, AMissingOrDamagedAssetLeavesOnlyItsOwnReferenceEmpty) {
    // Every asset of the fixture, good, then each row removes or damages one of them.
    auto writeAssets = [&] {
        // 2 x 2 pixels with four bytes each make the 16 values.
        folder_.WritePng("Pictures/Face.png", 2, 2, std::vector<std::uint8_t>(16, 200));
        folder_.WritePng("Pictures/Grid.png", 1, 1, {1, 2, 3, 255});
        Testing::WriteSineWav(folder_.path() / "Sounds/Ding.wav", 0.05);
        folder_.Write("Texts/note.txt", "note");
        folder_.Write("Materials/Red.mat", R"({"color": [1, 0, 0]})");
        // This runs before each row, and copy_file fails on an existing target unless it is told
        // to overwrite.
        std::filesystem::copy_file(
            std::filesystem::path(PENNYROAD_SOURCE_RESOURCES) / "Fonts/NanumGothic.ttf",
            folder_.path() / "Fonts/Face.ttf", std::filesystem::copy_options::overwrite_existing);
        folder_.Write("Prefabs/Piece.prefab", R"({"format": "pennyroad-prefab", "version": 1, "root": {}})");
        folder_.Write("Prefabs/Dice.prefab", kDice);
    };
    // copy_file does not create directories, so this one must exist before writeAssets first runs.
    std::filesystem::create_directories(folder_.path() / "Fonts");
    // The nested instance comes before the holder, and a later sibling after it, so a row shows
    // that what follows a gap is still read; the override and the reference lead into the
    // instance, and go quietly when it is left out.
    folder_.Write("Prefabs/Uses.prefab", R"({"format": "pennyroad-prefab", "version": 1, "root": {
        "name": "Top", "children": [
          {"prefab": "Prefabs/Dice", "name": "Dice1",
           "overrides": [{"path": "Body", "component": "Die", "field": "pips", "value": 2}]},
          {"name": "Holder", "components": [{"type": "SceneFileFixtures::AssetUser", "fields": {
            "picture": {"asset": "Pictures/Face"}, "texture": {"asset": "Pictures/Grid"},
            "sound": {"asset": "Sounds/Ding"}, "text": {"asset": "Texts/note"},
            "material": {"asset": "Materials/Red"}, "font": {"asset": "Fonts/Face"},
            "piece": {"asset": "Prefabs/Piece"}, "die": {"ref": "Dice1/Body"}, "marker": 7}}]},
          {"name": "After"}]}})");

    struct Case {
        const char* file;    ///< removed, or overwritten by `damage`
        const char* damage;  ///< null: the file is removed
        const char* field;   ///< the one field that loses its asset
        const char* says;    ///< why, in the one error line
    };
    // A text asset has no damaged form: any bytes are text.
    const Case cases[] = {
        {"Pictures/Face.png", nullptr, "picture", "asset 'Pictures/Face' is unavailable: no Sprite"},
        {"Pictures/Face.png", "not a picture", "picture", "Face.png' as a Sprite"},
        {"Pictures/Grid.png", nullptr, "texture", "asset 'Pictures/Grid' is unavailable: no Texture2D"},
        {"Pictures/Grid.png", "\x89PNG\r\n\x1a\n", "texture", "Grid.png' as a Texture2D"},
        {"Sounds/Ding.wav", nullptr, "sound", "'Sounds/Ding' is unavailable: no AudioClip"},
        {"Sounds/Ding.wav", "RIFF, but no wave", "sound", "Ding.wav' as a AudioClip"},
        {"Texts/note.txt", nullptr, "text", "'Texts/note' is unavailable: no TextAsset"},
        {"Materials/Red.mat", nullptr, "material", "'Materials/Red' is unavailable: no Material"},
        {"Materials/Red.mat", R"({"color": [1, 0)", "material", "Red.mat' as a Material"},
        {"Fonts/Face.ttf", nullptr, "font", "'Fonts/Face' is unavailable: no Font"},
        {"Fonts/Face.ttf", "not a font", "font", "not a font file"},
        {"Prefabs/Piece.prefab", nullptr, "piece", "'Prefabs/Piece' is unavailable: no SceneObject"},
        {"Prefabs/Piece.prefab", "{", "piece", "Piece.prefab: JSON"},
        // The instance goes with its override; the reference into it is left empty.
        {"Prefabs/Dice.prefab", nullptr, "die",
         "nested prefab 'Prefabs/Dice' is unavailable: no SceneObject"},
        {"Prefabs/Dice.prefab", "[]", "die",
         "nested prefab 'Prefabs/Dice' is unavailable: Prefabs/Dice.prefab: the"},
    };
    std::map<std::string, const Object*> standIns;  // field → its placeholder, the same in every row
    for (const Case& c : cases) {
        // A std::string, so the == tests below compare text; between two const char* they would
        // compare addresses.
        const std::string field = c.field;
        SCOPED_TRACE(field + (c.damage ? " damaged" : " removed"));
        // Restores the full set first, since the previous row left one file removed or damaged.
        // Only then is this row's file touched.
        writeAssets();
        if (c.damage) {
            folder_.Write(c.file, c.damage);
        } else {
            std::filesystem::remove(folder_.path() / c.file);
        }
        log_.Sink().Clear();
        SceneObject* top = Resources::Load<SceneObject>("Prefabs/Uses");
        ASSERT_NE(top, nullptr) << ::testing::PrintToString(Errors());
        const auto errors = Errors();
        ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
        // In the die rows no asset field fails but the whole Dice1 instance, which changes the
        // place named, the outcome and the child count.
        const bool nested = field == "die";
        const bool picture = field == "picture" || field == "texture";
        const std::string where =
            nested ? "object 'Dice1'"
                   : "object 'Holder', component SceneFileFixtures::AssetUser, field '" + field + "'";
        const std::string outcome = nested    ? "; the instance is left out"
                                    : picture ? "; the magenta placeholder stands in"
                                              : "; the field is left empty";
        // The line is checked in three parts: the place at its start, the reason within it and the
        // outcome at its end.
        EXPECT_TRUE(errors[0].starts_with("Resources: Prefabs/Uses.prefab: " + where + ": ")) << errors[0];
        EXPECT_NE(errors[0].find(c.says), std::string::npos) << "'" << c.says << "' not in: " << errors[0];
        EXPECT_TRUE(errors[0].ends_with(outcome)) << errors[0];

        // Without the instance two children are left and Holder moves from index 1 to 0, while
        // After is still the last.
        ASSERT_EQ(top->childCount(), nested ? 2 : 3);
        EXPECT_EQ(top->GetChild(top->childCount() - 1)->name(), "After");
        const auto* user = top->GetChild(nested ? 0 : 1)->GetComponent<AssetUser>();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->marker, 7);  // read after every asset field
        if (!nested) {
            // Dice gives Body a 1, so 2 shows that the override was applied.
            EXPECT_EQ(top->GetChild(0)->GetChild(0)->GetComponent<Die>()->pips, 2);
        }
        const std::map<std::string, const Object*> fields = {
            {"picture", user->picture.get()},   {"texture", user->texture.get()},
            {"sound", user->sound.get()},       {"text", user->text.get()},
            {"material", user->material.get()}, {"font", user->font.get()},
            {"piece", user->piece.get()},       {"die", user->die.get()}};
        for (const auto& [name, asset] : fields) {
            SCOPED_TRACE(name);
            // The seven fields this row does not affect must hold real objects; the name check
            // rules out a placeholder there.
            if (name != field) {
                ASSERT_NE(asset, nullptr);
                EXPECT_NE(asset->name(), "magenta placeholder");
            } else if (!picture) {
                EXPECT_EQ(asset, nullptr);
            } else {
                // A picture's stand-in shows: magenta, one for every such field of the run, and
                // no asset of the folder.
                ASSERT_NE(asset, nullptr);
                // picture holds a Sprite, so its colour is read through the sprite's texture.
                const Texture2D* pixels = name == "picture" ? user->picture->texture() : user->texture.get();
                ASSERT_NE(pixels, nullptr);
                EXPECT_EQ(pixels->GetPixel32(0, 0), Color32(255, 0, 255, 255));
                // The first row for a field stores the pointer and compares it with itself. The
                // second row finds the stored one, so the placeholder must be the same object even
                // after the unload between them.
                EXPECT_EQ(standIns.try_emplace(name, asset).first->second, asset);
                EXPECT_EQ(Resources::PathOf(asset), "");
            }
        }
        // The next row loads everything afresh.
        runtime_.DestroyImmediate(top);
        Resources::UnloadUnusedAssets();
    }
    // The stand-in is no asset of the folder: a picture's own load still finds nothing.
    std::filesystem::remove(folder_.path() / "Pictures/Face.png");
    log_.Sink().Clear();
    EXPECT_EQ(Resources::Load<Sprite>("Pictures/Face"), nullptr);
    EXPECT_EQ(Errors().size(), 1u);
}

TEST_F(SceneFileTest, ASceneGoesOnWithoutAMissingPictureOrRootButNotWithoutItsFile) {
    // Two roots nest missing prefabs. Hud names a missing picture and also refers to a tile below
    // Board, one of the roots that will be left out.
    folder_.Write("Scenes/Play.scene", R"({"format": "pennyroad-scene", "version": 1, "roots": [
        {"name": "Board", "prefab": "Prefabs/Gone"},
        {"prefab": "Prefabs/AlsoGone"},
        {"name": "Hud", "components": [{"type": "Everything", "fields": {
          "picture": {"asset": "UI/Missing"}, "anchor": {"ref": "Board/Tile"}, "label": "kept"}}]}]})");
    folder_.Write("Scenes/Garbled.scene", "not JSON");
    // LoadScene gets its scene files through this provider, so it must be installed first; "Play"
    // then leads to Scenes/Play.scene.
    Resources::InstallSceneProvider(runtime_);

    ASSERT_TRUE(runtime_.LoadScene("Play")) << ::testing::PrintToString(Errors());
    const auto roots = runtime_.activeScene().GetRootGameObjects();
    ASSERT_EQ(roots.size(), 1u);
    const auto* hud = roots[0]->GetComponent<Everything>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->label, "kept");
    // The target went with Board and the reference is quietly null. That makes three errors and
    // not four: one for each missing root and one for the picture.
    EXPECT_EQ(hud->anchor.get(), nullptr);
    ASSERT_NE(hud->picture.get(), nullptr);
    EXPECT_EQ(hud->picture->name(), "magenta placeholder");
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 3u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find("LoadScene: Scenes/Play.scene: object 'Board': nested prefab 'Prefabs/Gone'"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("nested prefab 'Prefabs/AlsoGone'"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("object 'Hud', component SceneFileFixtures::Everything, field 'picture': asset "
                             "'UI/Missing' is unavailable"),
              std::string::npos)
        << errors[2];

    // No scene file, or one that is not JSON, still loads nothing and keeps the scene running.
    for (const char* name : {"Nowhere", "Garbled"}) {
        SCOPED_TRACE(name);
        log_.Sink().Clear();
        EXPECT_FALSE(runtime_.LoadScene(name));
        EXPECT_EQ(runtime_.activeScene().name(), "Play");
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(Errors().empty());
        EXPECT_NE(Errors().back().find(name), std::string::npos) << ::testing::PrintToString(Errors());
    }
    // The log still holds the last round of the loop, so "Garbled" must stay last in its list.
    EXPECT_NE(Errors()[0].find("LoadScene: Scenes/Garbled.scene: JSON"), std::string::npos) << Errors()[0];
}

TEST_F(SceneFileTest, TruncatedAndGarbledFilesNeverCrash) {
    // The base text has nested prefabs, overrides and references, so damage can strike any of
    // them, while Dice stays intact on disk.
    const std::string valid = kBoard;
    // The fixed seed, used with plain remainders and no standard distribution, gives the same
    // texts on each run, so a failure can be repeated.
    std::mt19937 random(20261222);
    std::vector<std::string> texts = {valid};
    // Cuts at lengths 0, 3, 6 and so on, which includes the empty text.
    for (std::size_t length = 0; length < valid.size(); length += 3) {
        texts.push_back(valid.substr(0, length));
    }
    for (int i = 0; i < 400; ++i) {
        std::string text = valid;
        // Gives one to four changes; a position may be drawn twice, so fewer bytes may differ.
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < changes; ++k) {
            // The right side of an assignment is evaluated first, so the value is drawn before the
            // position. It can be any byte, including zero and ones that break UTF-8.
            text[random() % text.size()] = static_cast<char>(random() % 256);
        }
        texts.push_back(std::move(text));
    }
    // Balanced but 5000 levels deep, where a recursive parser without a depth limit could run out
    // of stack.
    texts.push_back(std::string(5000, '[') + std::string(5000, ']'));
    texts.push_back(R"({"format": "pennyroad-prefab", "version": 1, "root": )" + std::string(300, '{'));
    // Well-formed, unlike the text above: each of 500 levels opens an object and its children
    // list, {} is the innermost object, and the closers match before the last brace ends the file.
    // Only the depth is unusual.
    std::string deep = R"({"format": "pennyroad-prefab", "version": 1, "root": )";
    for (int i = 0; i < 500; ++i) {
        deep += R"({"children": [)";
    }
    deep += "{}";
    for (int i = 0; i < 500; ++i) {
        deep += "]}";
    }
    texts.push_back(deep + "}");

    int built = 0;
    for (const std::string& text : texts) {
        // A new reader for each text, so an error seen below cannot stem from an earlier one.
        SceneFileReader reader(ResourceSceneFiles::Sources());
        SceneObject* root = reader.ReadPrefabText(text, "Fuzz.prefab", runtime_.assetScene());
        if (root) {
            ++built;
            EXPECT_TRUE(reader.error().empty());
            // Removed at once, so the root count below must be 0 after a success as well as after
            // a failure.
            Object::DestroyImmediate(root);
        } else {
            // A null root must come with a message, just as a built one must come without.
            EXPECT_FALSE(reader.error().empty());
            EXPECT_EQ(reader.error().find('\n'), std::string::npos) << reader.error();
        }
        EXPECT_EQ(runtime_.assetScene().rootCount(), 0);
    }
    EXPECT_GT(built, 0);  // some garbling hits only names and values
}

}  // namespace
}  // namespace Engine
