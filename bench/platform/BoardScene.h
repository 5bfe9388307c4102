/*
 * Fills the current scene with a fixed set of objects in one constructor, so that each benchmark
 * drawing it measures the same content. The constructor makes materials, a texture and a sprite
 * through Asset, which keeps them in the struct, and hands plain pointers to the renderers. The
 * scene objects themselves are made through SceneObject::Create and are not held here. A
 * BoardScene must therefore outlive the frames that draw it, and the idle-frame benchmark builds
 * it after its Runtime and host.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/camera/Camera.h"
#include "platform/render/Animator.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextMesh.h"
#include "platform/resources/Sprite.h"
#include "platform/resources/Texture2D.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace BenchScenes {

using namespace Engine;

/// The board as the game shows it: 32 tiles round a square with a marker sprite each, 4 pawns (two
/// of them translucent, as when it is not their turn), 2 dice, floating texts, a particle effect and
/// a heads-up window of 40 widgets with text, at 1280 × 720.
struct BoardScene {
    /// The heads-up texts, for cases that change one.
    std::vector<Text*> labels;

    // Owns what Asset makes. Renderers are given raw pointers into it, which stay valid as the
    // vector grows because only the unique_ptrs move, not the objects.
    std::vector<std::unique_ptr<Object>> assets;

    // Builds a T from the arguments, stores it under its Object base and returns it as a T. The
    // cast back needs no check, since the last element was just made as a T.
    template <class T, class... Args>
    T* Asset(Args&&... args) {
        assets.push_back(std::make_unique<T>(std::forward<Args>(args)...));
        return static_cast<T*>(assets.back().get());
    }

    explicit BoardScene() {
        auto* eye = SceneObject::Create("Camera");
        // Nine up and nine back with a 45 degree downward pitch puts the origin, the middle of the
        // board, in the centre of the view.
        eye->transform()->SetPosition({0, 9, -9});
        eye->transform()->SetEulerAngles({45, 0, 0});
        eye->AddComponent<Camera>();
        SceneObject::Create("Sun")->AddComponent<Light>()->transform()->SetEulerAngles({50, 30, 0});

        auto* ground = SceneObject::Create("Ground")->AddComponent<MeshRenderer>();
        ground->meshName = "Plane";
        ground->sharedMaterial = Asset<Material>("Ground", Color(0.3f, 0.6f, 0.3f));

        // 64 × 64 pixels of four bytes, all 255: plain opaque white, so the colour set on each
        // sprite decides what it looks like.
        std::vector<std::uint8_t> pixels(64 * 64 * 4, 255);
        auto* texture = Asset<Texture2D>("Marker", 64, 64, pixels);
        auto* marker = Asset<Sprite>("Marker", texture, Rect(0, 0, 64, 64));
        auto* tile = Asset<Material>("Tile", Color(0.9f, 0.85f, 0.7f));
        for (int i = 0; i < 32; ++i) {
            const int side = i / 8;
            const float t = static_cast<float>(i % 8) - 4.0f;
            // Each side runs eight tiles and stops one short of the corner where the next begins,
            // so no corner is filled twice. For example, i = 10 gives side 1 and t = -2, hence (4,
            // 0, -2).
            const Vector3 places[4] = {{t, 0, -4}, {4, 0, t}, {-t, 0, 4}, {-4, 0, -t}};
            auto* node = SceneObject::Create("Node");
            node->transform()->SetPosition(places[side]);
            node->transform()->SetLocalScale({0.95f, 0.2f, 0.95f});
            auto* renderer = node->AddComponent<MeshRenderer>();
            renderer->meshName = "Box";
            renderer->sharedMaterial = tile;
            auto* sprite = SceneObject::Create("Marker")->AddComponent<SpriteRenderer>();
            sprite->sprite = marker;
            sprite->color = Color(1, 0.2f, 0.2f, 0.8f);
            // Raised a little above half the tile's 0.2 height scale, to keep the marker from
            // lying in the same plane as the tile's top.
            sprite->transform()->SetPosition(places[side] + Vector3(0, 0.11f, 0));
            sprite->transform()->SetEulerAngles({90, 0, 0});
            sprite->transform()->SetLocalScale({0.3f, 0.3f, 0.3f});
        }
        auto* alpha = Asset<Material>("Alpha", Color(1, 1, 1, 0.4f), RenderMode::Transparent);
        for (int i = 0; i < 4; ++i) {
            auto* pawn = SceneObject::Create("Pawn");
            pawn->transform()->SetPosition({-4.0f + static_cast<float>(i) * 0.3f, 0.5f, -4});
            pawn->transform()->SetLocalScale({0.25f, 0.25f, 0.25f});
            auto* body = pawn->AddComponent<SkinnedMeshRenderer>();
            body->meshName = "Cylinder";
            body->material()->color =
                Color(static_cast<float>(i) / 3.0f, 0.4f, 1.0f - static_cast<float>(i) / 3.0f);
            // Pawns 2 and 3 share one translucent material. The swap comes after the colour is
            // set, so that colour is not written over the 0.4 alpha.
            if (i >= 2) {
                body->SetMaterial(alpha);
            }
            pawn->AddComponent<Animator>()->SetTrigger("Jump");
            auto* money = SceneObject::Create("Money")->AddComponent<TextMesh>();
            money->text = "+" + std::to_string(100 * (i + 1));
            money->anchor = TextAnchor::LowerCenter;
            // Reads the pawn's position, so it has to follow the placement above: 0.5 + 0.8 puts
            // the text at height 1.3.
            money->transform()->SetPosition(pawn->transform()->position() + Vector3(0, 0.8f, 0));
        }
        for (int i = 0; i < 2; ++i) {
            auto* die = SceneObject::Create("Die")->AddComponent<MeshRenderer>();
            die->meshName = "Die";
            die->transform()->SetPosition({-0.5f + static_cast<float>(i), 0.5f, 0});
            die->transform()->SetEulerAngles({20.0f * static_cast<float>(i), 30, 10});
            die->transform()->SetLocalScale({0.5f, 0.5f, 0.5f});
        }
        auto* sparks = SceneObject::Create("Sparks")->AddComponent<ParticleSystem>();
        // Turns the object's forward axis to point straight up.
        sparks->transform()->SetEulerAngles({-90, 0, 0});
        sparks->startSize = 0.1f;
        sparks->rateOverTime = 50;

        auto* canvas = SceneObject::Create("Hud");
        canvas->AddComponent<RectTransform>();
        canvas->AddComponent<Canvas>();
        for (int i = 0; i < 40; ++i) {
            auto* panel = SceneObject::Create("Panel", canvas->transform());
            auto* rect = panel->AddComponent<RectTransform>();
            rect->SetSizeDelta({140, 40});
            // Eight columns by five rows, with a gap of 10 between the 140 × 40 panels. For
            // example, i = 13 is column 5, row 1, at (190, 250).
            rect->SetAnchoredPosition(
                {-560.0f + static_cast<float>(i % 8) * 150.0f, 300.0f - static_cast<float>(i / 8) * 50.0f});
            panel->AddComponent<Image>()->color = Color(0, 0, 0, 0.5f);
            auto* label = SceneObject::Create("Label", panel->transform());
            label->AddComponent<RectTransform>()->SetSizeDelta({140, 40});
            auto* text = label->AddComponent<Text>();
            // The number differs per label, from 0 to 39000, so no two labels carry the same
            // string.
            text->text = "보유 자산 " + std::to_string(1000 * i);
            text->fontSize = 16;
            text->color = Color::white;
            text->alignment = TextAnchor::MiddleCenter;
            labels.push_back(text);
        }
    }
};

}  // namespace BenchScenes
