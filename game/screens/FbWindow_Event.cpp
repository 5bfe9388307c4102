/*
 * Shows one notice page at a time, using the event type as the index into the page bodies, then
 * sets the title and, for the savings pages, the amount.
 */
#include "game/screens/FbWindow_Event.h"

#include <string>

#include "platform/reflect/Reflect.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Event::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Event);

namespace Oskel::Pennyroad {

void FbWindow_Event::Open(eEventType type, int value) {
    sceneObject()->SetActive(true);
    const auto page = static_cast<std::size_t>(type);
    // Every body is switched, so the page of an earlier Open goes away; a type beyond the list
    // hides them all.
    for (std::size_t k = 0; k < Setting._bodies.size(); ++k) {
        if (Engine::SceneObject* body = Setting._bodies[k].get()) {
            body->SetActive(k == page);
        }
    }
    Engine::Text* title = Setting._title.get();
    if (type == eEventType::Travel) {
        if (title) {
            title->text = "여행";
        }
        // Travel has no amount, so `value` is ignored.
        return;
    }
    if (title) {
        title->text = "적금";
    }
    // The pot is counted in won, the notice speaks of 10,000-won units.
    if (page < Setting._info.size()) {
        if (Engine::Text* info = Setting._info[page].get()) {
            // Integer division drops the remainder: 125,000 won gives 12 and reads "12만원".
            info->text = "쌓인 금액 : " + std::to_string(value / 10000) + "만원";
        }
    }
}

void FbWindow_Event::OnClick_Close() {
    Close();
}

void FbWindow_Event::Close() {
    StopAllCoroutines();
    sceneObject()->SetActive(false);
}

bool FbWindow_Event::IsOpend() const {
    return sceneObject()->activeSelf();
}

}  // namespace Oskel::Pennyroad
