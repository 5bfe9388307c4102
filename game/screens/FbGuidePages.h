#pragma once

#include <vector>

#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

namespace Oskel::Pennyroad {

/// A book of pages on one popup (the lobby's game guide): one page shows at a time, with its number
/// of the total; the previous and next buttons show only where there is a page to go to. Opening
/// it starts at the first page.
class FbGuidePages : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Engine::SceneObject>> Pages;
    /// "3 / 9".
    Engine::Ref<Engine::Text> PageNumber;
    Engine::Ref<Engine::SceneObject> PreviousButton;
    Engine::Ref<Engine::SceneObject> NextButton;

    /// Shows the popup at its first page.
    void Open();
    void Close();
    void OnClick_Next();
    void OnClick_Previous();
    /// The page shown, 0-based.
    int Page() const { return page_; }
    int PageCount() const { return static_cast<int>(Pages.size()); }

private:
    void OnEnable() override;
    void Show(int page);

    int page_ = 0;

    BOOST_DESCRIBE_CLASS(FbGuidePages, (Engine::Behaviour),
                         (Pages, PageNumber, PreviousButton, NextButton, Open, Close, OnClick_Next,
                          OnClick_Previous),
                         (), ())
};

}  // namespace Oskel::Pennyroad

ENGINE_REFLECT_DECLARE(Oskel::Pennyroad::FbGuidePages);
