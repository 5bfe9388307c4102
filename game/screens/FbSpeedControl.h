#pragma once

#include "game/board/FbBaseObject.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Text;
}

namespace Oskel::Pennyroad {

/// The match's speed button. Each press moves on to the next speed, round and round: normal,
/// double, then double with the pawns going straight to each square instead of hopping. The label
/// says the speed in force. A new match starts at normal speed (the board game scene's rule), and
/// the label follows whatever set the speed.
class FbSpeedControl : public FbBaseObject {
public:
    enum class eSpeed { Normal, Double, Skip };

    /// The label that names the speed in force.
    Engine::Ref<Engine::Text> Label;

    /// The speed in force in the board game scene (normal without the scene).
    eSpeed Speed() const;
    /// Moves on to the next speed.
    void OnClick_Speed();
    /// What the label shows for `speed`.
    static const char* SpeedName(eSpeed speed);

private:
    void OnEnable() override;
    void Update() override;
    void ShowSpeed();

    BOOST_DESCRIBE_CLASS(FbSpeedControl, (FbBaseObject), (Label, OnClick_Speed), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbSpeedControl);
