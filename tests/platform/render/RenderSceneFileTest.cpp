/*
 * Reads prefab text into live components and checks that each setting arrives, both in the
 * template and in a copy made from it. The reader places the template in the runtime's asset
 * scene, and Instantiate then clones it, so one loop can hold both objects to the same
 * expectations. The text mixes numbers, flags, colours, enumerator names and built-in mesh names,
 * and so covers several ways of turning JSON into fields. The second test shows that a bad
 * enumerator makes the read fail with a message.
 */
#include <string>

#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/ResourceSceneFiles.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scenefile/SceneFileReader.h"

#include <gtest/gtest.h>

namespace {

// A pawn template as the game's prefab files write it: shapes by built-in name, enumerations by
// name, the components found through the reflection by their names.
constexpr const char* kPawn = R"({
  "format": "pennyroad-prefab", "version": 1,
  "root": { "name": "Pawn",
    "components": [
      { "type": "Engine::Animator", "fields": { "speed": 2 } },
      { "type": "Engine::ParticleSystem", "fields": { "burstCount": 4, "looping": false, "playOnAwake": false } } ],
    "children": [
      { "name": "Body", "components": [ { "type": "SkinnedMeshRenderer", "fields": { "meshName": "Cylinder" } } ] },
      { "name": "Die", "components": [ { "type": "Engine::MeshRenderer", "enabled": false,
                                         "fields": { "meshName": "Die" } } ] },
      { "name": "Outline", "components": [ { "type": "Engine::SpriteRenderer",
          "fields": { "color": [1, 0, 0, 0.5], "sortingOrder": 3, "flipX": true,
                      "maskInteraction": "VisibleOutsideMask" } } ] },
      { "name": "Money", "components": [ { "type": "Engine::TextMesh",
          "fields": { "text": "+100", "anchor": "LowerCenter", "characterSize": 0.5 } } ] } ] } })";

TEST(RenderSceneFileTest, ComponentsReadFromAFileAndCopyWithTheirSettings) {
    Engine::Runtime runtime;
    Engine::SceneFileReader reader(Engine::ResourceSceneFiles::Sources());
    // Component types are accepted with or without their namespace: the text names
    // SkinnedMeshRenderer plainly and the others with the Engine prefix.
    Engine::SceneObject* pawn = reader.ReadPrefabText(kPawn, "Pawn.prefab", runtime.assetScene());
    ASSERT_NE(pawn, nullptr) << reader.error();
    Engine::SceneObject* copy = Engine::Instantiate(*pawn);
    // Checking the template after cloning also shows that making the copy left its settings alone.
    for (Engine::SceneObject* object : {pawn, copy}) {
        // The template sleeps in the asset scene, so its parts are looked up including inactive ones.
        SCOPED_TRACE(object == pawn ? "template" : "copy");
        EXPECT_EQ(object->GetComponent<Engine::Animator>()->speed, 2.0f);
        EXPECT_EQ(object->GetComponent<Engine::ParticleSystem>()->burstCount, 4);
        auto* body = object->GetComponentInChildren<Engine::SkinnedMeshRenderer>(true);
        ASSERT_NE(body, nullptr);
        // Built-in meshes are shared within a runtime, so the template and the copy must both
        // arrive at this same pointer.
        EXPECT_EQ(body->drawnMesh(), Engine::Mesh::Builtin("Cylinder"));
        auto* die = object->GetComponentInChildren<Engine::MeshRenderer>(true);
        ASSERT_NE(die, nullptr);
        // The enabled flag stands beside the fields in the text, not among them, and has to
        // survive both reading and cloning.
        EXPECT_FALSE(die->enabled());
        // The name also proves that the lookup found the Die child and not Body, which comes first
        // but carries a skinned renderer.
        EXPECT_EQ(die->drawnMesh()->name(), "Die");
        auto* outline = object->GetComponentInChildren<Engine::SpriteRenderer>(true);
        EXPECT_EQ(outline->maskInteraction, Engine::SpriteMaskInteraction::VisibleOutsideMask);
        EXPECT_EQ(outline->color, Engine::Color(1, 0, 0, 0.5f));
        EXPECT_EQ(outline->sortingOrder, 3);
        EXPECT_TRUE(outline->flipX);
        auto* money = object->GetComponentInChildren<Engine::TextMesh>(true);
        EXPECT_EQ(money->text, "+100");
        EXPECT_EQ(money->anchor, Engine::TextAnchor::LowerCenter);
        // Exact comparison works for the floats here, since 2 and 0.5 have exact binary forms.
        EXPECT_EQ(money->characterSize, 0.5f);
    }
}

TEST(RenderSceneFileTest, UnknownEnumeratorIsAnError) {
    Engine::Runtime runtime;
    Engine::SceneFileReader reader(Engine::ResourceSceneFiles::Sources());
    const std::string text =
        R"({"format": "pennyroad-prefab", "version": 1, "root": {"name": "S", "components": [
        {"type": "Engine::SpriteRenderer", "fields": {"maskInteraction": "Sideways"}}]}})";
    // One bad value refuses the whole prefab; the field does not quietly keep its default. The
    // message has to quote the value, so that whoever wrote the file can find it.
    EXPECT_EQ(reader.ReadPrefabText(text, "S.prefab", runtime.assetScene()), nullptr);
    EXPECT_NE(reader.error().find("Sideways"), std::string::npos) << reader.error();
}

}  // namespace
