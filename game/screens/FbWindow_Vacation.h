#pragma once

#include "game/board/FbBaseObject.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

/// How many turns the pupil still sits out on vacation.
class FbWindow_Vacation : public FbBaseObject {
public:
    struct NSetting {
        Engine::Ref<Engine::Text> _info;
        BOOST_DESCRIBE_CLASS(NSetting, (), (_info), (), ())
    };
    NSetting Setting;

    /// Shows "남은 턴 {turn}/3"; nothing when no turn is left.
    void Open(int turn);
    void OnClick_Close();
    /// Hides the window; used when the board goes away.
    void Close();

    bool IsOpend() const;

private:
    BOOST_DESCRIBE_CLASS(FbWindow_Vacation, (FbBaseObject), (Setting, OnClick_Close), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Vacation::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Vacation);
