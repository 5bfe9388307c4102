#pragma once

#include <vector>

#include "game/board/FbBaseObject.h"
#include "game/core/eNoticeType.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

/// The notice of the savings square (paid in, or the pot paid out) and of the travel square.
class FbWindow_Event : public FbBaseObject {
public:
    /// The page: paid into the pot, the pot paid out, travel (the notices the squares give).
    using eEventType = eNoticeType;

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

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Event::NSetting);
ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbWindow_Event);
