#pragma once

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"

namespace Engine {
class Text;
}

namespace Oskel::Pennyroad {

/// The options popup: the music and effect volumes in tenths, large text, and whether the match
/// pauses when the window loses the focus. A popup is open while its object is active, so whatever places it
/// opens it by activating it (or with Open). Each change applies at once (the sound manager's
/// levels) and is saved in the player's options file (KUserOptions). Escape closes it, after the
/// frame's updates, so a key that reaches the popup does not also reach what lies below it.
class FbWindow_Options : public Engine::Behaviour {
public:
    struct NSetting {
        Engine::Ref<Engine::Text> _music;
        Engine::Ref<Engine::Text> _effect;
        Engine::Ref<Engine::Text> _large_text;
        Engine::Ref<Engine::Text> _focus_pause;
        BOOST_DESCRIBE_CLASS(NSetting, (), (_music, _effect, _large_text, _focus_pause), (), ())
    };
    NSetting Setting;

    static constexpr float kVolumeStep = 0.1f;

    void Open();
    void Close();
    bool IsOpend() const;

    void OnClick_MusicDown();
    void OnClick_MusicUp();
    void OnClick_EffectDown();
    void OnClick_EffectUp();
    void OnClick_LargeText();
    void OnClick_FocusPause();
    void OnClick_Close();

private:
    void OnEnable() override;
    void LateUpdate() override;
    /// Shows the options in force.
    void ShowOptions();
    /// Applies and saves the options in force after a change.
    void Changed();

    BOOST_DESCRIBE_CLASS(FbWindow_Options, (Engine::Behaviour),
                         (Setting, Open, OnClick_MusicDown, OnClick_MusicUp, OnClick_EffectDown,
                          OnClick_EffectUp, OnClick_LargeText, OnClick_FocusPause, OnClick_Close),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Options::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Options);
