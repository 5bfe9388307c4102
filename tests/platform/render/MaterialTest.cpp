/*
 * Checks which material a mesh renderer draws with, how renderers join and leave the draw list,
 * and how material files are read. Two renderers start out pointing at one shared material. Asking
 * a renderer for material() gives it a private copy that is drawn from then on, until another
 * material is assigned. The file test writes small JSON materials to a temporary folder and loads
 * them by path.
 */
#include <algorithm>
#include <string>

#include "platform/camera/RenderRegistry.h"
#include "platform/host/HeadlessHost.h"
#include "platform/reflect/TypeOf.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/Resources.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneObject.h"
#include "tests/support/TempResourceFolder.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;
using Engine::Material;
using Engine::MeshRenderer;

class MaterialTest : public ::testing::Test {
protected:
    // Declared first so that it exists before the initialisers below create scene objects, and is
    // destroyed after the other members.
    Engine::Runtime runtime;
    Material shared{"Pawn", Color::red};
    MeshRenderer* first = Engine::SceneObject::Create("First")->AddComponent<MeshRenderer>();
    MeshRenderer* second = Engine::SceneObject::Create("Second")->AddComponent<MeshRenderer>();

    void SetUp() override {
        first->sharedMaterial = &shared;
        second->sharedMaterial = &shared;
    }
};

TEST_F(MaterialTest, OwnCopyLeavesTheSharedMaterialAndOtherRenderersAlone) {
    Material* own = first->material();
    ASSERT_NE(own, &shared);
    EXPECT_EQ(own->color, Color::red);
    EXPECT_EQ(own->name(), "Pawn (Instance)");
    EXPECT_EQ(first->material(), own) << "the copy is made once";
    own->color = Color::blue;
    EXPECT_EQ(shared.color, Color::red);
    EXPECT_EQ(first->drawnMaterial(), own);
    EXPECT_EQ(second->drawnMaterial(), &shared);
}

TEST_F(MaterialTest, AssigningAnotherMaterialReplacesTheCopy) {
    Material translucent("Alpha", Color(1, 1, 1, 0.5f), Engine::RenderMode::Transparent);
    // The id is kept rather than the pointer, since a later copy could be allocated at the address
    // of an earlier one.
    const auto ownId = first->material()->GetInstanceID();
    first->SetMaterial(&translucent);
    EXPECT_EQ(first->drawnMaterial(), &translucent);
    Material* again = first->material();
    EXPECT_NE(again->GetInstanceID(), ownId);
    EXPECT_EQ(again->color, translucent.color);
    // Assigning the field directly wins over the copy too.
    first->sharedMaterial = &shared;
    // The renderer holds a copy of translucent at this point, so getting shared back shows that
    // the copy is no longer drawn.
    EXPECT_EQ(first->drawnMaterial(), &shared);
    EXPECT_TRUE(translucent.IsTransparent());
    EXPECT_FALSE(shared.IsTransparent());
}

TEST_F(MaterialTest, CopyOfNothingIsPlainWhiteAndSurvivesTheSharedMaterialDying) {
    auto* bare = Engine::SceneObject::Create("Bare")->AddComponent<MeshRenderer>();
    EXPECT_EQ(bare->drawnMaterial(), nullptr);
    EXPECT_EQ(bare->material()->color, Color::white);

    // Held by pointer so that it can be destroyed in mid-test, after the renderer has made its
    // copy. The copy has to keep its own colour to pass.
    auto temporary = std::make_unique<Material>("Temporary", Color::green);
    second->sharedMaterial = temporary.get();
    Material* own = second->material();
    temporary.reset();
    EXPECT_EQ(second->drawnMaterial(), own);
    EXPECT_EQ(own->color, Color::green);
}

TEST_F(MaterialTest, TemplateCopiesShareTheMaterialButNotTheOwnCopy) {
    first->material()->color = Color::blue;
    first->meshName = "Die";
    Engine::SceneObject* copy = Engine::Instantiate(*first->sceneObject());
    auto* renderer = copy->GetComponent<MeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->meshName, "Die");
    // The original now draws its blue copy, but the new object goes back to the red shared
    // material.
    EXPECT_EQ(renderer->drawnMaterial(), &shared);
    EXPECT_NE(renderer->drawnMesh(), nullptr);
}

TEST_F(MaterialTest, DisabledRenderersLeaveTheDrawList) {
    Engine::HeadlessHost host(runtime, 0.1);
    host.RunFrames(1);
    // Taken by reference, so the counts below see each change. No frame runs between a change and
    // its count, which means the list must be updated at once.
    auto& list = Engine::RenderRegistry::Current()->meshRenderers;
    EXPECT_EQ(std::count(list.begin(), list.end(), first), 1);
    first->SetEnabled(false);
    EXPECT_EQ(std::count(list.begin(), list.end(), first), 0);
    second->sceneObject()->SetActive(false);
    EXPECT_EQ(std::count(list.begin(), list.end(), second), 0);
    first->SetEnabled(true);
    // Exactly one entry: enabling again must not list the renderer twice.
    EXPECT_EQ(std::count(list.begin(), list.end(), first), 1);
}

TEST(MaterialFileTest, ReadsSettingsAndRefusesBadFiles) {
    Engine::Runtime runtime;
    Engine::Testing::TempResourceFolder folder;
    folder.Write("Materials/Alpha.mat", R"({"color": [1, 0.5, 0, 0.25], "renderMode": "Transparent",
                                            "mainTextureScale": [2, 2]})");
    // The three bad files fail in different ways: an unknown key, an unknown render mode and JSON
    // that is cut short.
    folder.Write("Materials/Typo.mat", R"({"colour": [1, 0, 0]})");
    folder.Write("Materials/Mode.mat", R"({"renderMode": "Glass"})");
    folder.Write("Materials/Broken.mat", R"({"color": [1, 0)");
    auto* alpha = Engine::Resources::Load<Material>("Materials/Alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->name(), "Alpha");
    EXPECT_EQ(alpha->color, Color(1, 0.5f, 0, 0.25f));
    EXPECT_TRUE(alpha->IsTransparent());
    EXPECT_EQ(alpha->mainTextureScale, Engine::Vector2(2, 2));
    for (const char* bad : {"Materials/Typo", "Materials/Mode", "Materials/Broken"}) {
        SCOPED_TRACE(bad);
        // Declared inside the loop so that a message from one file cannot satisfy the check for
        // the next.
        std::string error;
        EXPECT_EQ(Engine::Resources::TryLoad(bad, Engine::TypeOf<Material>(), &error), nullptr);
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
