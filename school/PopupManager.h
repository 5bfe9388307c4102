#pragma once

#include <functional>
#include <string>

#include <boost/describe/class.hpp>

#include "platform/math/Vector2.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"
#include "school/PersistentSingleton.h"

namespace Oskel::Pennyroad {

/// The session's message popup, above every other screen for the whole run: a message, a confirm
/// button and an optional cancel button. A popup already shown is never replaced, so the first
/// message (a locked account, the shutdown) stays with its callbacks. Its layout comes from the
/// scene (Prefabs/School/Session): one made by `Instance()` has none and shows nothing.
///
/// The confirm button runs `ConfirmButton` and then closes the popup, the cancel button runs
/// `CancelButton` and then closes it; both are wired when the popup is created. The layout places
/// the two side by side; alone, the confirm button stands midway between the two places.
class PopupManager : public PersistentSingleton<PopupManager> {
public:
    /// The popup's root object, shown while the popup is open.
    Engine::Ref<Engine::SceneObject> popupBox;
    /// The cancel button's object.
    Engine::Ref<Engine::SceneObject> cancelButton;
    /// The confirm button's object.
    Engine::Ref<Engine::SceneObject> confirmButton;
    Engine::Ref<Engine::Text> message;
    /// Runtime-only: what the buttons do.
    std::function<void()> confirm;
    std::function<void()> cancel;

    /// Shows `msg`, the cancel button only with `isCancel`, and keeps each action that is not
    /// none; nothing at all while the popup is shown.
    void PopupOpen(bool isCancel, std::string msg, std::function<void()> confirmAction,
                   std::function<void()> cancelAction);
    void ConfirmButton();
    void CancelButton();
    /// Hides the popup and forgets both actions.
    void ClosePopup();
    bool IsShown() const;

protected:
    void Awake() override;

private:
    /// Where the layout puts the confirm button with and without the cancel button beside it.
    void PlaceConfirmButton(bool withCancel);

    bool reportedMissingLayout_ = false;
    bool placesKnown_ = false;
    Engine::Vector2 confirmPlace_;
    Engine::Vector2 alonePlace_;

    BOOST_DESCRIBE_CLASS(PopupManager, (BaseBehaviour),
                         (popupBox, cancelButton, confirmButton, message, ConfirmButton, CancelButton,
                          ClosePopup),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::PopupManager);
