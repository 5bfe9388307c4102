#pragma once

#include <vector>

#include <boost/describe/class.hpp>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Oskel::Pennyroad {

/// Shows the star grid as six rows (levels) of three star icons.
class StarActiveManager : public Engine::Behaviour {
public:
    /// The 18 icons, level-major: star j of level i is element i * 3 + j.
    std::vector<Engine::Ref<Engine::SceneObject>> LevelStars;

    /// Shows icon i * 3 + j when j is below the stars of level i, hides it otherwise.
    void InitStars();

private:
    void OnEnable() override;

    BOOST_DESCRIBE_CLASS(StarActiveManager, (Engine::Behaviour), (LevelStars), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::StarActiveManager);
