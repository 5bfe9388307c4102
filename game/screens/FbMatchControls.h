#pragma once

namespace Oskel::Pennyroad {

/// What the heads-up window's pause popup asks of the scene the match is played in: stop and
/// restart game time, play the stage again, or leave the match for the lobby. The board game
/// scene implements it and hands itself to the heads-up window.
class FbMatchControls {
public:
    virtual ~FbMatchControls() = default;

    /// Time stands still while paused; otherwise it runs at the remembered speed.
    virtual void Pause(bool pause) = 0;
    /// Plays the stage being played again from the start.
    virtual void ResetBoardGame() = 0;
    /// Throws the match away and goes back to the lobby.
    virtual void LeaveMatch() = 0;
    /// The game speed (1 normal), remembered for the match and kept through a pause.
    virtual void SetTimeScale(float scale) = 0;
    virtual float TimeScale() const = 0;
    /// The pawns go straight to each square instead of hopping.
    virtual void SetSkipHops(bool skip) = 0;
    virtual bool SkipHops() const = 0;
};

}  // namespace Oskel::Pennyroad
