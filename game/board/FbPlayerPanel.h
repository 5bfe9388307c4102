#pragma once

#include "platform/scene/Ref.h"

namespace Engine {
class Image;
class SceneObject;
class Text;
}  // namespace Engine

namespace Oskel::Pennyroad {

/// A pawn's panel on the heads-up layer, as the screen hands it to the pawn: what the pawn writes
/// its money, buildings and estates into, the pictures it switches, and the floating text it
/// spawns when its money changes. Any part may be missing; the pawn then leaves it out.
struct FbPlayerPanel {
    Engine::Ref<Engine::Image> rank;
    Engine::Ref<Engine::Text> money;
    Engine::Ref<Engine::Text> house;
    Engine::Ref<Engine::Text> estate;
    Engine::Ref<Engine::Image> sad;
    Engine::Ref<Engine::Image> face;
    Engine::Ref<Engine::Image> gameover;
    Engine::Ref<Engine::Image> finger;
    /// Template of the "+1,000" text that rises from the money label.
    Engine::Ref<Engine::SceneObject> moneyEffect;
};

}  // namespace Oskel::Pennyroad
