/*
 * Forwards each static input query to the InputState service of the current Runtime.
 * CurrentState() looks that service up on every call, so nothing is cached here and a change of
 * runtime takes effect at the next query. When there is no runtime, plain queries fall back to a
 * neutral value in silence, while GetTouch and the calls that change something log an error.
 * RemoveSource alone bypasses the lookup and works on the source itself.
 */
#include "platform/input/Input.h"

#include <string>

#include "platform/input/InputSource.h"
#include "platform/input/InputState.h"
#include "platform/log/LogConsole.h"
#include "platform/scene/Runtime.h"

namespace Engine {

namespace {

// Null when no runtime is current, so callers test the pointer before using it.
InputState* CurrentState() {
    Runtime* runtime = Runtime::Current();
    return runtime ? &runtime->Service<InputState>() : nullptr;
}

}  // namespace

bool Input::GetMouseButton(int button) {
    InputState* state = CurrentState();
    return state && state->GetMouseButton(button);
}

bool Input::GetMouseButtonDown(int button) {
    InputState* state = CurrentState();
    return state && state->GetMouseButtonDown(button);
}

bool Input::GetMouseButtonUp(int button) {
    InputState* state = CurrentState();
    return state && state->GetMouseButtonUp(button);
}

Vector3 Input::mousePosition() {
    InputState* state = CurrentState();
    return state ? state->mousePosition() : Vector3::zero;
}

Vector2 Input::mouseScrollDelta() {
    InputState* state = CurrentState();
    return state ? state->mouseScrollDelta() : Vector2::zero;
}

float Input::GetAxis(std::string_view name) {
    InputState* state = CurrentState();
    return state ? state->GetAxis(name) : 0.0f;
}

bool Input::mousePresent() {
    InputState* state = CurrentState();
    return state && state->mousePresent();
}

int Input::touchCount() {
    InputState* state = CurrentState();
    return state ? state->touchCount() : 0;
}

Touch Input::GetTouch(int index) {
    if (InputState* state = CurrentState()) {
        return state->GetTouch(index);
    }
    // Logged because no index is valid without an engine: touchCount() is 0 then, so a loop
    // bounded by it never gets here. The caller still receives a default Touch.
    LogConsole::Error("Input: no touch at index " + std::to_string(index) + " (no engine is running)");
    return Touch{};
}

bool Input::touchSupported() {
    InputState* state = CurrentState();
    return state && state->touchSupported();
}

bool Input::simulateMouseWithTouches() {
    InputState* state = CurrentState();
    // The one query that answers true without an engine, matching the setting's default of on;
    // `state &&` as in its neighbours would report it as off.
    return !state || state->simulateMouseWithTouches();
}

void Input::SetSimulateMouseWithTouches(bool simulate) {
    if (InputState* state = CurrentState()) {
        state->SetSimulateMouseWithTouches(simulate);
    } else {
        // The setting lives in the InputState, so a value given before an engine runs is dropped
        // and must be set again later.
        LogConsole::Error("Input: SetSimulateMouseWithTouches needs a running engine");
    }
}

bool Input::GetKey(KeyCode key) {
    InputState* state = CurrentState();
    return state && state->GetKey(key);
}

bool Input::GetKeyDown(KeyCode key) {
    InputState* state = CurrentState();
    return state && state->GetKeyDown(key);
}

std::string Input::inputString() {
    InputState* state = CurrentState();
    return state ? state->inputString() : std::string();
}

bool Input::GetKeyUp(KeyCode key) {
    InputState* state = CurrentState();
    return state && state->GetKeyUp(key);
}

bool Input::anyKey() {
    InputState* state = CurrentState();
    return state && state->anyKey();
}

bool Input::anyKeyDown() {
    InputState* state = CurrentState();
    return state && state->anyKeyDown();
}

void Input::AddSource(InputSource& source) {
    if (InputState* state = CurrentState()) {
        state->AddSource(source);
    } else {
        // The source is not queued for a later engine; the caller has to add it again once one
        // runs.
        LogConsole::Error("Input: AddSource needs a running engine");
    }
}

void Input::RemoveSource(InputSource& source) {
    // Goes through the source rather than CurrentState(), so it needs no current runtime and also
    // fits a source attached to a different one.
    source.Detach();
}

}  // namespace Engine
