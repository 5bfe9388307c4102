#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Oskel::Pennyroad {

class FbBoardGame;
class FbMatchControls;
class FbRoot;
class FbScene_BoardGame;
class FbScene_Lobby;
class FbWindow_BoardGame;
class FbWindow_Chance;
class FbWindow_Event;
class FbWindow_Quiz;
class FbWindow_RealEstate;
class FbWindow_Result;
class FbWindow_Vacation;

/// Base component of the board game's components and in-game windows: short access to the root
/// and its scenes, and placement accessors on the component's own transform (virtual, so a
/// component may place itself differently).
///
/// The scene accessors are defined with the scenes (game/scenes/): the windows use them, while
/// the match and its pieces reach only their own board (`FbBoardGame::View`, `Content`).
class FbBaseObject : public Engine::Behaviour {
public:
    FbRoot* Root() const;
    FbScene_Lobby* Scene_Lobby() const;
    FbScene_BoardGame* Scene_BoardGame() const;
    /// The board game scene's live match, or none.
    FbBoardGame* CurrentBoardGame() const;
    /// The in-game windows the board game scene refers to (none without the scene).
    FbWindow_BoardGame* Window_BoardGame() const;
    FbWindow_RealEstate* Window_RealEstate() const;
    FbWindow_Quiz* Window_Quiz() const;
    FbWindow_Vacation* Window_Vacation() const;
    FbWindow_Event* Window_Event() const;
    FbWindow_Chance* Window_Chance() const;
    FbWindow_Result* Window_Result() const;
    /// The pause, reset and leave controls of the board game scene, or none without the scene.
    FbMatchControls* MatchControls() const;

    virtual Engine::Vector3 LocalPosition() const;
    virtual void SetLocalPosition(const Engine::Vector3& value);
    virtual Engine::Vector3 Position() const;
    virtual void SetPosition(const Engine::Vector3& value);
    /// Through the virtual Position.
    virtual Engine::Vector3 CenterPosition() const { return Position(); }
    virtual void SetCenterPosition(const Engine::Vector3& value) { SetPosition(value); }
    /// Euler y in degrees, in [0, 360); writing sets the pure yaw (0, value, 0).
    virtual float LocalRotationY() const;
    virtual void SetLocalRotationY(float degrees);
    virtual Engine::Quaternion LocalRotation() const;
    virtual void SetLocalRotation(const Engine::Quaternion& value);
    virtual float RotationY() const;
    virtual void SetRotationY(float degrees);
    virtual Engine::Quaternion Rotation() const;
    virtual void SetRotation(const Engine::Quaternion& value);
    /// The world forward vector; writing turns the object to look along it.
    virtual Engine::Vector3 ForwardDirection() const;
    virtual void SetForwardDirection(const Engine::Vector3& direction);
    /// The world forward vector in the object's own space; writing sets the local rotation that
    /// looks along it.
    virtual Engine::Vector3 LocalForwardDirection() const;
    virtual void SetLocalForwardDirection(const Engine::Vector3& direction);
    virtual Engine::Vector3 RightDirection() const;
    virtual Engine::Vector3 UpDirection() const;

private:
    BOOST_DESCRIBE_CLASS(FbBaseObject, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbBaseObject);
