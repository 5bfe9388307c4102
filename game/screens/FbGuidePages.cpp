/*
 * Turns the pages of a popup: opening, next and previous all end in Show, which limits the page
 * number and redraws everything from it.
 */
#include "game/screens/FbGuidePages.h"

#include <algorithm>
#include <string>

#include "game/screens/FbWindowParts.h"
#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbGuidePages);

namespace Oskel::Pennyroad {

void FbGuidePages::OnEnable() {
    Show(0);
}

void FbGuidePages::Open() {
    // An active popup gets no new enable call, so it is turned back here.
    if (sceneObject()->activeSelf()) {
        Show(0);
    } else {
        sceneObject()->SetActive(true);  // the enable hook turns to the first page
    }
}

void FbGuidePages::Close() {
    sceneObject()->SetActive(false);
}

void FbGuidePages::OnClick_Next() {
    Show(page_ + 1);
}

void FbGuidePages::OnClick_Previous() {
    Show(page_ - 1);
}

void FbGuidePages::Show(int page) {
    const int count = PageCount();
    // An empty book is handled apart because std::clamp needs low <= high. With 9 pages, asking
    // for page 9 gives 8, shown as "9 / 9".
    page_ = count == 0 ? 0 : std::clamp(page, 0, count - 1);
    for (int k = 0; k < count; ++k) {
        FbWindowParts::Show(Pages[static_cast<std::size_t>(k)], k == page_);
    }
    FbWindowParts::Write(
        PageNumber, count == 0 ? std::string() : std::to_string(page_ + 1) + " / " + std::to_string(count));
    FbWindowParts::Show(PreviousButton, page_ > 0);
    FbWindowParts::Show(NextButton, page_ + 1 < count);
}

}  // namespace Oskel::Pennyroad
