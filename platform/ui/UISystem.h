#pragma once

#include <cstdint>
#include <vector>

#include "platform/scene/Ref.h"
#include "platform/scene/Runtime.h"

namespace Engine {

class Canvas;
class EventSystem;
class Selectable;

/// The UI's part of one runtime (`runtime.Service<UISystem>()`): the live canvases, selectables
/// and event systems, and the frame hook that drives them.
///
/// In every frame's Input phase, right after the input state has taken this frame's input, it
/// applies the layout of every root canvas, then lets the current EventSystem turn the pointer into
/// UI events. So buttons react in the frame the click shows, before any Update of that frame, and
/// every Update sees the same selection. Text input is consumed by the focused InputField in its
/// Update.
class UISystem {
public:
    explicit UISystem(Runtime& runtime);
    ~UISystem();
    UISystem(const UISystem&) = delete;
    UISystem& operator=(const UISystem&) = delete;

    /// The running engine's, or null without one.
    static UISystem* Current();

    void Add(Canvas& canvas);
    void Remove(Canvas& canvas);
    void Add(Selectable& selectable);
    void Remove(Selectable& selectable);
    void Add(EventSystem& eventSystem);
    void Remove(EventSystem& eventSystem);

    std::vector<Canvas*> canvases() const;
    std::vector<Selectable*> selectables() const;
    /// Calls `visit(Canvas*)` for each live canvas, in the order they were added, without a list.
    template <class F>
    void ForEachCanvas(F&& visit) const {
        for (const Ref<Canvas>& ref : canvases_) {
            if (Canvas* canvas = ref.get()) {
                visit(canvas);
            }
        }
    }
    /// The most recently enabled event system still enabled, or null.
    EventSystem* currentEventSystem() const;

    /// Applies every root canvas's layout. It runs once a frame, in the Input phase; a rectangle's
    /// setters lay its own subtree out at once, so what is drawn later in the frame is already in
    /// place. UIDrawList lays out again only when the screen size changed since (a canvas setting
    /// changed during the frame shows from the next one).
    void UpdateLayout();
    /// The layout was applied for the current screen size.
    bool LayoutMatchesScreen() const;
    /// Brings every selectable's colour tint up to date.
    void UpdateTints();

private:
    friend class Canvas;
    void RunInputPhase();

    Runtime& runtime_;
    Runtime::SystemId systemId_ = 0;
    std::vector<Ref<Canvas>> canvases_;
    std::vector<Ref<Selectable>> selectables_;
    std::vector<Ref<EventSystem>> eventSystems_;
    std::vector<Canvas*> roots_;  // scratch of the layout pass
    // The enabled root canvases in hierarchy order, as of `rootsKey_` (kept by Canvas).
    struct RootsKey {
        std::uint64_t structureVersion = 0;
        std::uint64_t canvasListVersion = 0;
        bool operator==(const RootsKey&) const = default;
    };
    std::uint64_t canvasListVersion_ = 0;
    RootsKey rootsKey_;
    std::vector<Canvas*> rootCanvases_;
    int layoutWidth_ = -1;
    int layoutHeight_ = -1;
};

}  // namespace Engine
