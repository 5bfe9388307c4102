#pragma once

#include "framework/shell/KWindow_base.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Oskel::Pennyroad {

/// The lobby's window: the play button starts the stage the launch asked for (or shows the lobby
/// page), the stage selection popup starts the stage the pupil picks, and the exit button sends the
/// last time log and quits. While the pupil is not known yet the school's login panel covers it; the
/// window takes the panel away as soon as a user id is known (a launch link gives one at start).
class FbWindow_Lobby : public KWindow_base {
public:
    struct NSetting {
        /// Kept with the layout; nothing opens it.
        Engine::Ref<Engine::SceneObject> PopupStageEnterance;
        /// The stage selection popup.
        Engine::Ref<Engine::SceneObject> PopupStageSelect;
        /// The lobby page, shown when no stage was asked for at launch.
        Engine::Ref<Engine::SceneObject> Lobby;
        /// The options popup; the lobby works without one.
        Engine::Ref<Engine::SceneObject> PopupOptions;
        /// The login panel that covers the lobby until the pupil is known.
        Engine::Ref<Engine::SceneObject> LogInPanel;
        BOOST_DESCRIBE_CLASS(NSetting, (),
                             (PopupStageEnterance, PopupStageSelect, Lobby, PopupOptions, LogInPanel), (), ())
    };
    NSetting Setting;

    /// Starts the login when the session has none, then the preset stage, or shows the lobby page.
    void OnClick_Play();
    void OnClick_StageSelectPopup();
    void OnClick_StageSelectClose();
    /// Starts stage `stage` (1 to 6): the board game scene plays it.
    void OnClick_StageSelect(int stage);
    void OnClick_GameInfo();
    void OnClick_Options();
    /// Sends the last time log (when someone is logged in) and quits.
    void OnClick_Exit();
    void OnClick_Rank() {}
    void OnClick_RankClose() {}

    /// True until the window is first enabled.
    bool FirstLogin() const { return _firstLogin; }

private:
    void OnEnable() override;
    void Update() override;
    /// Takes the login panel away once a user id is known.
    void HideLoginWhenKnown();

    bool _firstLogin = true;

    BOOST_DESCRIBE_CLASS(FbWindow_Lobby, (KWindow_base),
                         (Setting, OnClick_Play, OnClick_StageSelectPopup, OnClick_StageSelectClose,
                          OnClick_GameInfo, OnClick_Options, OnClick_Exit, OnClick_Rank, OnClick_RankClose),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Lobby::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Lobby);
