/*
 * Keeps the canvases, selectables and event systems registered with it and drives them from one
 * Input-phase hook. The lists hold references that can turn null, so readers skip dead entries and
 * the next add or remove on a list prunes them. Each hook run lays out the canvases first, then
 * lets the current event system process input against rectangles already in place. The layout pass
 * also records the screen size it used, for a later check.
 */
#include "platform/ui/UISystem.h"

#include <algorithm>

#include "platform/input/InputState.h"
#include "platform/input/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Selectable.h"

namespace Engine {

namespace {

// An item already listed keeps its place, so adding it twice neither duplicates nor reorders it.
template <class T>
void AddOnce(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [](const Ref<T>& ref) { return !ref; });
    for (const Ref<T>& ref : list) {
        if (ref.get() == &item) {
            return;
        }
    }
    list.emplace_back(&item);
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& ref) { return !ref || ref.get() == &item; });
}

template <class T>
std::vector<T*> Live(const std::vector<Ref<T>>& list) {
    std::vector<T*> result;
    for (const Ref<T>& ref : list) {
        if (T* item = ref.get()) {
            result.push_back(item);
        }
    }
    return result;
}

}  // namespace

UISystem::UISystem(Runtime& runtime) : runtime_(runtime) {
    // The input state registers its own Input-phase system when made; making it first puts the UI
    // after it, so the UI reads this frame's input.
    runtime_.Service<InputState>();
    systemId_ = runtime_.AddSystem(FramePhase::Input, [this] { RunInputPhase(); });
}

// The registered callback captures `this`, so it has to be unregistered before the object goes
// away.
UISystem::~UISystem() {
    runtime_.RemoveSystem(systemId_);
}

UISystem* UISystem::Current() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->Service<UISystem>() : nullptr;
}

void UISystem::Add(Canvas& canvas) {
    AddOnce(canvases_, canvas);
    // Changes even if the canvas was already listed, so a root list cached under an older count is
    // seen as stale.
    ++canvasListVersion_;
}
void UISystem::Remove(Canvas& canvas) {
    RemoveFrom(canvases_, canvas);
    ++canvasListVersion_;
}
void UISystem::Add(Selectable& selectable) {
    AddOnce(selectables_, selectable);
}
void UISystem::Remove(Selectable& selectable) {
    RemoveFrom(selectables_, selectable);
}
void UISystem::Add(EventSystem& eventSystem) {
    // Removing first moves a re-added system to the back: with A, B listed, adding A gives B, A,
    // and A becomes current.
    RemoveFrom(eventSystems_, eventSystem);
    eventSystems_.emplace_back(&eventSystem);  // the latest enabled one is current
}
void UISystem::Remove(EventSystem& eventSystem) {
    RemoveFrom(eventSystems_, eventSystem);
}

std::vector<Canvas*> UISystem::canvases() const {
    return Live(canvases_);
}

std::vector<Selectable*> UISystem::selectables() const {
    return Live(selectables_);
}

EventSystem* UISystem::currentEventSystem() const {
    // Searches from the newest back, so when the last one is inactive or disabled, the one added
    // before it takes over.
    for (auto it = eventSystems_.rbegin(); it != eventSystems_.rend(); ++it) {
        if (EventSystem* system = it->get(); system && system->isActiveAndEnabled()) {
            return system;
        }
    }
    return nullptr;
}

void UISystem::UpdateLayout() {
    Canvas::RootCanvasesInDrawOrder(roots_);
    for (Canvas* canvas : roots_) {
        canvas->UpdateLayout();
    }
    // Both sizes start at -1, so no real screen size matches before the first pass.
    layoutWidth_ = Screen::width();
    layoutHeight_ = Screen::height();
}

bool UISystem::LayoutMatchesScreen() const {
    return layoutWidth_ == Screen::width() && layoutHeight_ == Screen::height();
}

void UISystem::UpdateTints() {
    for (const Ref<Selectable>& ref : selectables_) {
        if (Selectable* selectable = ref.get()) {
            selectable->ApplyTint();
        }
    }
}

void UISystem::RunInputPhase() {
    UpdateLayout();
    if (EventSystem* system = currentEventSystem()) {
        system->Process();
    }
}

}  // namespace Engine
