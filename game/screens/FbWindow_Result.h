#pragma once

#include <array>

#include "game/board/FbBaseObject.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

class FbBoardGame;

/// The end of a match: the pupil's money, buildings and right quiz answers, a win or lose picture
/// and up to three stars for the pupil's place in the money ranking (richest first, equal money in
/// turn order). A won stage and the stars are reported to the school session (not for a guest).
/// From here the pupil plays the stage again or goes back to the lobby.
///
/// Shown by the match when it reaches its result (through the board game scene), hidden again when
/// a restarted match gets ready.
class FbWindow_Result : public FbBaseObject {
public:
    struct NSetting {
        Engine::Ref<Engine::SceneObject> _win;
        Engine::Ref<Engine::SceneObject> _lose;
        /// The star pictures, first to third.
        std::array<Engine::Ref<Engine::SceneObject>, 3> _stars;
        /// The pupil's money.
        Engine::Ref<Engine::Text> _gold;
        /// The pupil's number of owned estates.
        Engine::Ref<Engine::Text> _building;
        /// Quiz questions answered right in the match.
        Engine::Ref<Engine::Text> _correct;
        BOOST_DESCRIBE_CLASS(NSetting, (), (_win, _lose, _stars, _gold, _building, _correct), (), ())
    };
    NSetting Setting;

    /// What the match's end looks like for the pupil, from the live match.
    struct Outcome {
        bool win = false;
        /// 1-based place in the money ranking; 0 when the pupil's pawn is not in the match.
        int place = 0;
        int stars = 0;
    };
    /// The pupil's outcome of `game`: a pupil who is out loses (but keeps the stars of its money
    /// place); otherwise the pupil wins when first in the ranking.
    static Outcome Judge(const FbBoardGame& game);

    /// Fills and shows the window for the live match and reports the result.
    void Open();
    /// Plays the stage again: time runs, the match timer restarts, a fresh match starts. The
    /// window stays until the new match gets ready.
    void OnClick_Restart();
    /// Back to the lobby; no stage is being played any more.
    void OnClick_Close();
    void OnClick_OK() {}
    void Init() {}
    /// Hides the window.
    void Close();

private:
    BOOST_DESCRIBE_CLASS(FbWindow_Result, (FbBaseObject),
                         (Setting, OnClick_Restart, OnClick_Close, OnClick_OK), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Result::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Result);
