#pragma once

#include <vector>

#include "game/board/FbBaseObject.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"

namespace Oskel::Pennyroad {

/// The golden-key card the pupil drew: one page per card; OK applies the card.
class FbWindow_Chance : public FbBaseObject {
public:
    struct NSetting {
        BOOST_DESCRIBE_CLASS(NSetting, (), (), (), ())
    };
    NSetting Setting;
    /// Page k shows card k.
    std::vector<Engine::Ref<Engine::SceneObject>> _subwindows;

    /// Shows card page `chance_type`; a card without a page shows nothing.
    void Open(int chance_type);
    /// Closes, then the golden-key square under the current player applies the card to it.
    void OnClick_OK();
    /// Closes without applying the card.
    void OnClick_Close();
    /// Hides the window; used when the board goes away.
    void Close();

    bool IsOpend() const;
    int ChanceType() const { return _chance_type; }

private:
    int _chance_type = 0;

    BOOST_DESCRIBE_CLASS(FbWindow_Chance, (FbBaseObject), (Setting, _subwindows, OnClick_OK, OnClick_Close),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Chance::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Chance);
