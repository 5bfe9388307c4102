/*
 * Plays the dice sound when any collider enters the marker, and tracks contact with the board's
 * ground.
 */
#include "game/board/dice/FbDiceSide.h"

#include "framework/shell/KSoundManager.h"
#include "game/board/FcBoardGround.h"
#include "platform/physics/Collider.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbDiceSide);

namespace Oskel::Pennyroad {

void FbDiceSide::OnTriggerEnter(Engine::Collider* /*other*/) {
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->PlayEffect("Dice");
    }
}

void FbDiceSide::OnTriggerStay(Engine::Collider* other) {
    if (other && other->GetComponent<FcBoardGround>()) {
        _onGround = true;
    }
}

void FbDiceSide::OnTriggerExit(Engine::Collider* other) {
    if (other && other->GetComponent<FcBoardGround>()) {
        // If a second ground collider is still inside, its next stay event sets the flag again.
        _onGround = false;
    }
}

}  // namespace Oskel::Pennyroad
