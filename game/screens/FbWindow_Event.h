#pragma once

#include <vector>

#include <boost/describe/enum.hpp>

#include "game/board/FbBaseObject.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

/// The notice of the savings square (paid in, or the pot paid out) and of the travel square.
class FbWindow_Event : public FbBaseObject {
public:
    enum class eEventType : int { Saving = 0, Recept = 1, Travel = 2 };
    BOOST_DESCRIBE_NESTED_ENUM(eEventType, Saving, Recept, Travel)

    struct NSetting {
        Engine::Ref<Engine::Text> _title;
        /// Page k is event type k.
        std::vector<Engine::Ref<Engine::SceneObject>> _bodies;
        /// Info text of the savings pages (0 paid in, 1 paid out).
        std::vector<Engine::Ref<Engine::Text>> _info;
        BOOST_DESCRIBE_CLASS(NSetting, (), (_title, _bodies, _info), (), ())
    };
    NSetting Setting;

    /// Shows the page of `type`; for the savings pages `value` is the pot in won.
    void Open(eEventType type, int value);
    void OnClick_Close();
    /// Hides the window; used when the board goes away.
    void Close();

    bool IsOpend() const;

private:
    BOOST_DESCRIBE_CLASS(FbWindow_Event, (FbBaseObject), (Setting, OnClick_Close), (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Event::eEventType);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Event::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Event);
