#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/input/ScriptedInput.h"
#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {
class SceneObject;
}

namespace Oskel::Pennyroad {

class FbBoardGame;
class FbScene_BoardGame;

/// A built-in pupil for unattended matches (`--autoplay`) and scenario tests. It plays the pupil's
/// pawn only through the screen: it looks at what is open and taps the button a pupil would, at
/// the button's place on the screen, through its own scripted pointer input, so every tap goes the
/// engine's event system's way (hit-testing, interactable flags, the layouts' wiring).
///
/// What it taps, first match wins, one tap at a time with a short pause after each:
///   quiz question      an option that is right with chance `RightChance`, wrong otherwise
///   quiz explanation   the correct/wrong picture's button (so the match goes on)
///   real estate        buy when the buy button is interactable, else "no"; pay: a toll pass when
///                      it has one, else pay; build when it can, else "later"; complete: OK
///   golden key, event, vacation   OK
///   travel pick        a random square other than the travel corner, tapped on the board
///   roll offered       the roll button
/// When the match reaches its result the `OnMatchEnd` callback runs once.
///
/// Given a stage (`Stage`), it starts it from the lobby at once, as the stage pick does, and stays
/// with the result. Playing the whole path (`WholePath`) it goes the pupil's way instead, through
/// the lobby's own buttons, also in the lobby:
///   login panel shown  the form login with `LoginId` and `LoginPassword` when given, else the
///                      guest button; then it waits while that login is under way
///   start page         play (which starts the user-info login when nobody is logged in yet)
///   lobby page         stage selection, then the button of `Stage` (the first stage when 0)
///   result             close, back to the lobby (`OnBackInLobby` runs once there)
///   back in the lobby  exit (the last time log, then the game quits), once the school session has
///                      sent what it holds or `SendWaitSeconds` of real time have passed
class FbAutoPlayer : public Engine::Behaviour {
public:
    /// Chance of answering a quiz question right.
    float RightChance = 0.7f;
    /// Frames to wait after each tap before looking again.
    int PauseFrames = 3;
    /// Seeds the pupil's own choices (answers, travel squares); the match has its own randomness.
    std::uint32_t Seed = 1;
    /// The stage it picks from the lobby (1 to 6); 0 waits for someone else to start a match (or,
    /// on the whole path, picks the first stage).
    int Stage = 0;
    /// Goes the pupil's whole way through the lobby's buttons, from the login to the exit.
    bool WholePath = false;
    /// The form login's fields; empty: the guest button.
    std::string LoginId;
    std::string LoginPassword;
    /// Back in the lobby, how long (real time) the exit waits for the school session's sending.
    double SendWaitSeconds = 3.0;

    /// Called once when the live match reaches its result state.
    std::function<void(const FbBoardGame&)> OnMatchEnd;
    /// On the whole path: called once when the result is closed and the lobby is back.
    std::function<void()> OnBackInLobby;

    /// Adds a pupil to the running scene, seeded, picking `stage` from the lobby.
    static FbAutoPlayer* Install(std::uint32_t seed, int stage,
                                 std::function<void(const FbBoardGame&)> onMatchEnd);
    /// Adds a pupil that plays the whole path through the buttons, picking `stage` (0: the first).
    static FbAutoPlayer* InstallWholePath(std::uint32_t seed, int stage,
                                          std::function<void(const FbBoardGame&)> onMatchEnd,
                                          std::function<void()> onBackInLobby);
    /// On the whole path: a match has ended and the lobby is back.
    bool IsBackInLobby() const { return backInLobby_; }
    /// Taps done so far.
    int Taps() const { return taps_; }
    /// What the last tap was for ("roll", "answer right", "buy", ...).
    const std::string& LastAction() const { return lastAction_; }
    /// How many taps were for `action` (travel picks count as "travel").
    int ActionCount(const std::string& action) const {
        const auto found = actions_.find(action);
        return found == actions_.end() ? 0 : found->second;
    }

    /// Taps the centre of a UI object now (pressed next frame, released the frame after).
    void Tap(const Engine::SceneObject& object, const std::string& action);
    /// Taps a screen point now.
    void TapAt(Engine::Vector2 point, const std::string& action);

private:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    /// One decision: true when it tapped something.
    bool Act(FbScene_BoardGame& scene, FbBoardGame& game);
    bool ActOnQuiz(FbScene_BoardGame& scene);
    bool ActOnRealEstate(FbScene_BoardGame& scene);
    bool ActOnTravel(FbBoardGame& game);
    /// The whole path's steps outside a match; true when it tapped something.
    bool ActInLobby();
    bool ActOnLogin();
    /// Closes the result, once it has been reported.
    bool ActOnResult(FbScene_BoardGame& scene);

    Engine::ScriptedInput script_;
    std::mt19937 random_;
    bool seeded_ = false;
    int cooldown_ = 0;
    int taps_ = 0;
    std::string lastAction_;
    std::map<std::string, int> actions_;
    const FbBoardGame* reported_ = nullptr;

    bool startedStage_ = false;
    bool matchEnded_ = false;
    int loginTaps_ = 0;
    bool backInLobby_ = false;
    /// Back in the lobby: when the exit stops waiting for the session (steady clock, seconds).
    double leaveBy_ = 0.0;

    BOOST_DESCRIBE_CLASS(FbAutoPlayer, (Engine::Behaviour),
                         (RightChance, PauseFrames, Seed, Stage, WholePath, LoginId, LoginPassword,
                          SendWaitSeconds),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbAutoPlayer);
