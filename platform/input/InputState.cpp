/*
 * Turns the events of the attached sources into one frame's button, key, touch, scroll and text
 * state. RunInputPhase clears the previous frame's edges, polls the sources, then feeds held-back
 * and new events through Apply, which validates each one and hands it to a handler. A handler
 * answers Deferred when the change would hide an edge already shown this frame, and from there on
 * the events wait in deferred_. Touch handlers can also drive button 0 through ApplyButton. The
 * readers only look at the resulting state, apart from remembering which bad names and numbers
 * were already logged.
 */
#include "platform/input/InputState.h"

#include <algorithm>
#include <exception>
#include <string>

#include "platform/core/Time.h"
#include "platform/input/InputSource.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace Engine {

namespace {

// A lifted touch stays listed until the next BeginFrame, so handlers must tell it apart from a
// finger that is still down.
bool IsLifted(const Touch& touch) {
    return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}

}  // namespace

InputState::InputState(Runtime& runtime) : runtime_(runtime) {
    // The callback captures this, so the id is kept for the destructor to unregister it.
    systemId_ = runtime_.AddSystem(FramePhase::Input, [this] { RunInputPhase(); });
}

InputState::~InputState() {
    // Sources may outlive this state. Clearing their back pointers keeps a later Detach from
    // reaching a destroyed object.
    ForgetSources();
    runtime_.RemoveSystem(systemId_);
}

// ---------------------------------------------------------------------------------------------
// Sources

void InputState::AddSource(InputSource& source) {
    if (source.state_ == this) {
        return;
    }
    // Leaving the old state first keeps a source in one list at a time, so two runtimes never both
    // poll it.
    if (source.state_) {
        source.state_->RemoveSource(source);
    }
    sources_.push_back(&source);
    source.state_ = this;
}

void InputState::RemoveSource(InputSource& source) {
    if (source.state_ != this) {
        return;
    }
    source.state_ = nullptr;
    const auto found = std::find(sources_.begin(), sources_.end(), &source);
    if (found == sources_.end()) {
        return;
    }
    // While the sources are being polled the list is walked by index, so a source removed (or
    // destroyed) by another source's poll only leaves a hole, closed after the walk.
    if (polling_) {
        *found = nullptr;
    } else {
        sources_.erase(found);
    }
}

std::size_t InputState::sourceCount() const {
    return static_cast<std::size_t>(std::count_if(
        sources_.begin(), sources_.end(), [](const InputSource* source) { return source != nullptr; }));
}

void InputState::ForgetSources() {
    // The sources are not owned here: only the links are cut, nothing is deleted. Entries can be
    // null while a poll is under way.
    for (InputSource* source : sources_) {
        if (source) {
            source->state_ = nullptr;
        }
    }
    sources_.clear();
}

bool InputState::mousePresent() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const InputSource* source) { return source && source->capabilities().mouse; });
}

bool InputState::touchSupported() const {
    return std::any_of(sources_.begin(), sources_.end(),
                       [](const InputSource* source) { return source && source->capabilities().touch; });
}

// ---------------------------------------------------------------------------------------------
// The Input phase

void InputState::RunInputPhase() {
    // Edges must clear before any event is applied, or a held-back release would meet the old down
    // edge and be deferred again.
    BeginFrame();

    // The frame about to run: the clock advances right after the Input systems.
    const std::int64_t frame = Time::frameCount() + 1;
    incoming_.clear();
    polling_ = true;
    // The size and the element are read anew on each turn, because a Poll that attaches a source
    // can grow the vector and move its storage.
    for (std::size_t i = 0; i < sources_.size(); ++i) {
        InputSource* source = sources_[i];
        if (!source) {
            continue;
        }
        // A throwing source does not stop the others from being polled, and the events it appended
        // before throwing stay in the list and are applied.
        try {
            source->Poll(frame, incoming_);
        } catch (const std::exception& error) {
            LogConsole::Error(std::string("Input: a source failed while reporting its events: ") +
                              error.what());
        } catch (...) {
            LogConsole::Error("Input: a source failed while reporting its events");
        }
    }
    polling_ = false;
    std::erase(sources_, nullptr);

    // Held-back events go first, then this frame's, in order. The first event that cannot show in
    // this frame holds back itself and everything after it, so the order is never broken. The
    // first event of a frame never conflicts (the edges were just cleared), so every frame makes
    // progress.
    frameEvents_.clear();
    // The held-back events move to a separate list because the loop below refills deferred_ while
    // it walks.
    frameEvents_.insert(frameEvents_.end(), std::make_move_iterator(deferred_.begin()),
                        std::make_move_iterator(deferred_.end()));
    deferred_.clear();
    frameEvents_.insert(frameEvents_.end(), std::make_move_iterator(incoming_.begin()),
                        std::make_move_iterator(incoming_.end()));
    incoming_.clear();
    bool holding = false;
    for (const InputEvent& event : frameEvents_) {
        // Once holding is set, Apply is no longer called. With A down, A up and a pointer move in
        // one frame, the press applies while the release and the move both wait, although the move
        // alone would not conflict.
        if (!holding && Apply(event) == Outcome::Deferred) {
            holding = true;
        }
        if (holding) {
            deferred_.push_back(event);
        }
    }
}

void InputState::BeginFrame() {
    // Polling happens between frames, so the real time reached at the end of the previous frame is
    // when these events arrived.
    stamp_ = Time::realtimeSinceStartup();
    // Only the edges clear. held carries over until a release is applied.
    for (Edges& edges : buttons_) {
        edges.down = edges.up = false;
    }
    for (Edges& edges : keys_) {
        edges.down = edges.up = false;
    }
    // mouseDelta() measures from this snapshot, so several moves in one frame add up to their net
    // movement.
    frameStartPosition_ = position_;
    scroll_ = Vector2::zero;
    inputString_.clear();
    // Lifted touches must go before the loop below, which would otherwise turn them Stationary and
    // make them look like fingers still down.
    std::erase_if(touches_, [](const TouchRecord& record) { return IsLifted(record.touch); });
    for (TouchRecord& record : touches_) {
        record.touch.phase = TouchPhase::Stationary;
        record.touch.deltaPosition = Vector2::zero;
        // For a resting finger this grows from frame to frame, since changedStamp moves only in
        // MarkChanged.
        record.touch.deltaTime = static_cast<float>(stamp_ - record.changedStamp);
        record.changedThisFrame = false;
    }
}

InputState::Outcome InputState::Apply(const InputEvent& event) {
    // This check comes first because ApplyButton and ApplyKey index their arrays without testing
    // the range. A malformed event counts as Applied: Deferred would put it back at the head of
    // the queue every frame and block everything behind it.
    const std::string_view problem = event.Problem();
    if (!problem.empty()) {
        LogConsole::Error(std::string("Input: dropped an event from a source: ") + std::string(problem));
        return Outcome::Applied;
    }
    switch (event.kind) {
        case InputEvent::Kind::ButtonDown:
            return ApplyButton(event.button, true, event.position);
        case InputEvent::Kind::ButtonUp:
            return ApplyButton(event.button, false, event.position);
        case InputEvent::Kind::PointerMove:
            position_ = event.position;
            return Outcome::Applied;
        case InputEvent::Kind::Scroll:
            // Several wheel events in one frame add up.
            scroll_ += event.position;
            return Outcome::Applied;
        case InputEvent::Kind::KeyDown: {
            const Outcome outcome = ApplyKey(event.key, true);
            // A deferred press comes through here again next frame, so adding its character now
            // would enter it twice. A repeat of a held key is Applied without a new edge and still
            // adds one.
            if (outcome == Outcome::Applied) {
                if (event.key == KeyCode::Backspace) {
                    inputString_ += '\b';
                } else if (event.key == KeyCode::Return) {
                    inputString_ += '\n';
                }
            }
            return outcome;
        }
        case InputEvent::Kind::Text:
            inputString_ += event.typedText();
            return Outcome::Applied;
        case InputEvent::Kind::KeyUp:
            return ApplyKey(event.key, false);
        case InputEvent::Kind::TouchBegin:
            return ApplyTouchBegin(event.fingerId, event.position);
        case InputEvent::Kind::TouchMove:
            return ApplyTouchMove(event.fingerId, event.position);
        case InputEvent::Kind::TouchEnd:
            return ApplyTouchEnd(event.fingerId, event.position, false);
        case InputEvent::Kind::TouchCancel:
            return ApplyTouchEnd(event.fingerId, event.position, true);
    }
    return Outcome::Applied;
}

InputState::Outcome InputState::ApplyButton(int button, bool press, Vector2 position) {
    Edges& edges = buttons_[static_cast<std::size_t>(button)];
    // A press cannot follow an up edge in the same frame, nor a release a down edge. Returning
    // before position_ changes leaves no trace of the deferred event.
    if (press ? edges.up : edges.down) {
        return Outcome::Deferred;
    }
    position_ = position;
    // A repeated press or release changes no flags, but the pointer has already moved to the
    // reported position.
    if (press && !edges.held) {
        edges.held = edges.down = true;
    } else if (!press && edges.held) {
        edges.held = false;
        edges.up = true;
    }
    return Outcome::Applied;
}

InputState::Outcome InputState::ApplyKey(KeyCode key, bool press) {
    Edges& edges = keys_[static_cast<std::size_t>(key)];
    // Same edge rule as ApplyButton, but without a pointer position.
    if (press ? edges.up : edges.down) {
        return Outcome::Deferred;
    }
    if (press && !edges.held) {
        edges.held = edges.down = true;
    } else if (!press && edges.held) {
        edges.held = false;
        edges.up = true;
    }
    return Outcome::Applied;
}

InputState::TouchRecord* InputState::FindTouch(int fingerId) {
    // The returned pointer is good only until touches_ grows or is erased from.
    for (TouchRecord& record : touches_) {
        if (record.touch.fingerId == fingerId) {
            return &record;
        }
    }
    return nullptr;
}

void InputState::MarkChanged(TouchRecord& record) {
    // Events in a frame share one stamp, so only the first change may compute deltaTime. With a
    // last change at 1.00 and a stamp of 1.02 it gives 0.02; a second pass would overwrite that
    // with 0.
    if (!record.changedThisFrame) {
        record.touch.deltaTime = static_cast<float>(stamp_ - record.changedStamp);
        record.changedStamp = stamp_;
        record.changedThisFrame = true;
    }
}

InputState::Outcome InputState::ApplyTouchBegin(int fingerId, Vector2 position) {
    if (TouchRecord* existing = FindTouch(fingerId)) {
        // A finger lifted this frame cannot come back down in the same frame; a finger that is
        // still down was reported twice, which says no more than where it is now.
        return IsLifted(existing->touch) ? Outcome::Deferred : ApplyTouchMove(fingerId, position);
    }
    const bool drivesPointer = simulateMouseWithTouches_ && pointerFinger_ < 0;
    // This must be decided before the record is added. Otherwise the retried begin would find its
    // own record, be taken for a move and never press the button.
    if (drivesPointer && buttons_[0].up) {
        return Outcome::Deferred;
    }
    TouchRecord record;
    record.touch.fingerId = fingerId;
    record.touch.position = position;
    record.touch.phase = TouchPhase::Began;
    // After a tap that lifted at 10.0 with count 1, a touch at 10.3 within 20 pixels gets count 2,
    // while one at 10.6 starts again at 1.
    const bool continuesTap = lastTap_.valid && stamp_ - lastTap_.stamp <= kTapSeconds &&
                              Vector2::Distance(position, lastTap_.position) <= kTapSlopPixels;
    record.touch.tapCount = continuesTap ? lastTap_.count + 1 : 1;
    record.beganAt = position;
    record.beganStamp = record.changedStamp = stamp_;
    record.changedThisFrame = true;
    touches_.push_back(record);
    if (drivesPointer) {
        pointerFinger_ = fingerId;
        // The outcome can be ignored, since the up edge was ruled out above. If another source
        // already holds button 0, only the pointer moves.
        ApplyButton(0, true, position);
    }
    return Outcome::Applied;
}

InputState::Outcome InputState::ApplyTouchMove(int fingerId, Vector2 position) {
    TouchRecord* record = FindTouch(fingerId);
    if (!record || IsLifted(record->touch)) {
        return Outcome::Applied;  // a late report for a finger that is gone
    }
    Touch& touch = record->touch;
    // Moves accumulate over the frame: from x = 10 to 12 and then 15 gives a delta of 2 + 3 = 5.
    touch.deltaPosition += position - touch.position;
    touch.position = position;
    // Began outlasts a move in the same frame, so readers do not miss the start of the touch.
    if (touch.phase != TouchPhase::Began) {
        touch.phase = TouchPhase::Moved;
    }
    MarkChanged(*record);
    if (pointerFinger_ == fingerId) {
        position_ = position;
    }
    return Outcome::Applied;
}

InputState::Outcome InputState::ApplyTouchEnd(int fingerId, Vector2 position, bool canceled) {
    TouchRecord* record = FindTouch(fingerId);
    if (!record || IsLifted(record->touch)) {
        return Outcome::Applied;
    }
    const bool drivesPointer = pointerFinger_ == fingerId;
    // The second test covers a button 0 pressed anew by another source this frame while the finger
    // was already down. The release below would then be deferred after the touch had ended, and
    // its outcome is not looked at.
    if (record->touch.phase == TouchPhase::Began || (drivesPointer && buttons_[0].down)) {
        return Outcome::Deferred;
    }
    Touch& touch = record->touch;
    // A canceled touch keeps its last known position, and the event's own position is ignored.
    if (!canceled) {
        touch.deltaPosition += position - touch.position;
        touch.position = position;
    }
    touch.phase = canceled ? TouchPhase::Canceled : TouchPhase::Ended;
    MarkChanged(*record);
    if (canceled) {
        lastTap_.valid = false;
    } else {
        // Only the end points count, not the path between them. Down at 2.0 and up at 2.3, 10
        // pixels away, is a tap.
        const bool isTap = stamp_ - record->beganStamp <= kTapSeconds &&
                           Vector2::Distance(touch.position, record->beganAt) <= kTapSlopPixels;
        // A slow or dragged touch is stored as not valid, so the next touch counts from 1.
        lastTap_ = {isTap, touch.position, stamp_, touch.tapCount};
    }
    if (drivesPointer) {
        // The next touch to begin can now take over the pointer. If that happens in this same
        // frame, the up edge set below makes it wait.
        pointerFinger_ = -1;
        ApplyButton(0, false, touch.position);
    }
    return Outcome::Applied;
}

// ---------------------------------------------------------------------------------------------
// Reads

bool InputState::CheckButton(int button) {
    if (button >= 0 && button < kMouseButtonCount) {
        return true;
    }
    // insert reports whether the number is new, so a bad call repeated every frame logs once.
    if (reportedButtons_.insert(button).second) {
        LogConsole::Error("Input: there is no mouse button " + std::to_string(button) +
                          " (0 is left, 1 right, 2 middle)");
    }
    return false;
}

bool InputState::CheckKey(KeyCode key) {
    // None is a legitimate "no key" value, so it reads false without an error.
    if (key == KeyCode::None) {
        return false;
    }
    if (IsKey(key)) {
        return true;
    }
    const int value = static_cast<int>(key);
    if (reportedKeys_.insert(value).second) {
        LogConsole::Error("Input: " + std::to_string(value) + " is not a key code");
    }
    return false;
}

bool InputState::GetMouseButton(int button) {
    // The check must come first: its false result skips the array access for a number out of
    // range.
    return CheckButton(button) && buttons_[static_cast<std::size_t>(button)].held;
}

bool InputState::GetMouseButtonDown(int button) {
    return CheckButton(button) && buttons_[static_cast<std::size_t>(button)].down;
}

bool InputState::GetMouseButtonUp(int button) {
    return CheckButton(button) && buttons_[static_cast<std::size_t>(button)].up;
}

float InputState::GetAxis(std::string_view name) {
    // With kAxisScale at 0.1, a pointer that moved 30 pixels right this frame reads 3.0.
    if (name == "Mouse X") {
        return mouseDelta().x * kAxisScale;
    }
    if (name == "Mouse Y") {
        return mouseDelta().y * kAxisScale;
    }
    if (name == "Mouse ScrollWheel") {
        return scroll_.y * kAxisScale;
    }
    if (reportedAxes_.insert(std::string(name)).second) {
        LogConsole::Error("Input: there is no axis named \"" + std::string(name) +
                          "\" (the axes are \"Mouse X\", \"Mouse Y\" and \"Mouse ScrollWheel\")");
    }
    return 0.0f;
}

Touch InputState::GetTouch(int index) const {
    // Unlike the button, key and axis checks, this logs on every bad call.
    if (index < 0 || index >= touchCount()) {
        LogConsole::Error("Input: no touch at index " + std::to_string(index) + " (there are " +
                          std::to_string(touchCount()) + ")");
        return Touch{};
    }
    return touches_[static_cast<std::size_t>(index)].touch;
}

bool InputState::GetKey(KeyCode key) {
    return CheckKey(key) && keys_[static_cast<std::size_t>(key)].held;
}

bool InputState::GetKeyDown(KeyCode key) {
    return CheckKey(key) && keys_[static_cast<std::size_t>(key)].down;
}

bool InputState::GetKeyUp(KeyCode key) {
    return CheckKey(key) && keys_[static_cast<std::size_t>(key)].up;
}

bool InputState::anyKey() const {
    // The slot of KeyCode::None stays clear, since Problem rejects key events that carry it, so
    // scanning the whole array is correct.
    const auto held = [](const Edges& edges) { return edges.held; };
    return std::any_of(keys_.begin(), keys_.end(), held) ||
           std::any_of(buttons_.begin(), buttons_.end(), held);
}

bool InputState::anyKeyDown() const {
    const auto down = [](const Edges& edges) { return edges.down; };
    return std::any_of(keys_.begin(), keys_.end(), down) ||
           std::any_of(buttons_.begin(), buttons_.end(), down);
}

}  // namespace Engine
