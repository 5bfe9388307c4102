#pragma once

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"

namespace Engine {

class SceneObject;

/// Settings shared by a UI subtree: its alpha multiplies the alpha of every graphic below it; with
/// `interactable` false no selectable below it reacts; with `blocksRaycasts` false nothing below it
/// is hit by the pointer. Groups nest multiplicatively (alpha) and conjunctively (the flags) up the
/// parent chain, up to and including a group with `ignoreParentGroups`. A disabled group counts as
/// absent. The fields are read whenever drawing or hit testing needs them.
class CanvasGroup : public Behaviour {
public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// What the groups on `object` and its ancestors add up to.
    struct Effect {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect Of(const SceneObject& object);

private:
    BOOST_DESCRIBE_CLASS(CanvasGroup, (Behaviour), (alpha, interactable, blocksRaycasts, ignoreParentGroups),
                         (), ())
};

}  // namespace Engine

ENGINE_REFLECT_DECLARE(Engine::CanvasGroup);
