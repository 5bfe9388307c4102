#pragma once

#include <vector>

#include "platform/scene/Ref.h"

namespace Engine {
class Material;
class SceneObject;
class Sprite;
class TextAsset;
}  // namespace Engine

namespace Oskel::Pennyroad {

class FbCamera;
class FbEffectLine;

/// What a match is handed by its scene when it starts: the stage's estate table and the look of
/// what the board places. The match reads nothing of the root or the scenes itself, so a board
/// can be played (and tested) with any content.
struct FbMatchContent {
    /// The tab-separated estate table of the stage being played.
    Engine::Ref<Engine::TextAsset> estateTable;
    /// Translucent material for the pawns whose turn it is not.
    Engine::Ref<Engine::Material> alphaMat;
    /// Played where a building goes up.
    Engine::Ref<Engine::SceneObject> effectBuild;
    /// Ownership outline spawned on a bought estate.
    Engine::Ref<FbEffectLine> ownershipOutline;
    /// Ownership marker in the owner's colour, placed on a bought estate.
    Engine::Ref<Engine::SceneObject> ownershipMarker;
    /// Rank badges: element k is place k + 1.
    std::vector<Engine::Ref<Engine::Sprite>> rankPictures;
    /// The board camera, reset when the match gets ready.
    Engine::Ref<FbCamera> camera;
    /// The game speed the match starts at.
    float timeScale = 1.0f;
};

}  // namespace Oskel::Pennyroad
