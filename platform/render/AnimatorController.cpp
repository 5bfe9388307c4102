/*
 * Turns controller descriptions into playable AnimatorController objects and checks that they hang
 * together. Text passes through two stages: Parse reads the JSON into a plain ParsedController and
 * rejects wrong keys and types, then Make moves that into an engine object and throws if Problem
 * finds a broken reference. FromJson runs both in a row, while the .controller loader registered
 * at start-up runs them as separate steps. MakeDefault skips both stages and fills in the built-in
 * controller by hand; Default hands out the one held by the current Runtime.
 */
#include "platform/render/AnimatorController.h"

#include <cmath>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/reflect/Reflect.h"
#include "platform/resources/AssetLoaders.h"
#include "platform/scene/Runtime.h"

ENGINE_REFLECT_DEFINE(Engine::AnimatorController);

namespace Engine {

// Scans in order and returns a pointer into `states`, so adding or removing states can leave it
// dangling. Null means no state has that name.
const AnimatorStateDefinition* AnimatorController::FindState(std::string_view name) const {
    for (const auto& state : states) {
        if (state.name == name) {
            return &state;
        }
    }
    return nullptr;
}

// Returns the first problem met, so curing one may reveal the next. State names are gathered first
// because the default state and the transitions are checked against that set.
std::string AnimatorController::Problem() const {
    if (states.empty()) {
        return "the controller has no states";
    }
    std::set<std::string, std::less<>> names;
    for (const auto& state : states) {
        if (state.name.empty()) {
            return "a state has no name";
        }
        if (!names.insert(state.name).second) {
            return "two states are called '" + state.name + "'";
        }
        // Written as a negated comparison so that NaN, for which `>` is false, is refused as well;
        // isfinite then catches infinity.
        if (!(state.length > 0.0f) || !std::isfinite(state.length)) {
            return "state '" + state.name + "' has a length that is not positive";
        }
    }
    if (!defaultState.empty() && !names.contains(defaultState)) {
        return "the default state '" + defaultState + "' is not a state";
    }
    for (const auto& transition : transitions) {
        // An empty `from` stands for any state, but `to` must name one: an empty `to` fails below
        // because no empty name got into the set.
        if (!transition.from.empty() && !names.contains(transition.from)) {
            return "a transition leaves '" + transition.from + "', which is not a state";
        }
        if (!names.contains(transition.to)) {
            return "a transition goes to '" + transition.to + "', which is not a state";
        }
        if (transition.conditions.empty() && !transition.hasExitTime) {
            return "the transition to '" + transition.to + "' has neither a test nor an exit time";
        }
    }
    return {};
}

namespace {

using Json = nlohmann::json;

// Number, Text and Flag share one rule: a missing key gives the fallback, while a key that is
// there with the wrong type throws, null included. The contains test must come first, since `[]`
// on a const JSON object may not be used with a missing key.
float Number(const Json& object, const char* key, float fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    if (!object[key].is_number()) {
        throw std::runtime_error(std::string("\"") + key + "\" must be a number");
    }
    return object[key].get<float>();
}

std::string Text(const Json& object, const char* key, std::string fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    if (!object[key].is_string()) {
        throw std::runtime_error(std::string("\"") + key + "\" must be a string");
    }
    return object[key].get<std::string>();
}

bool Flag(const Json& object, const char* key, bool fallback) {
    if (!object.contains(key)) {
        return fallback;
    }
    if (!object[key].is_boolean()) {
        throw std::runtime_error(std::string("\"") + key + "\" must be true or false");
    }
    return object[key].get<bool>();
}

// Turns a misspelt key into an error: "lenght" in a state would otherwise leave the length at its
// default unnoticed. It also refuses anything that is not an object, so it runs before the fields
// are read.
void OnlyKeys(const Json& object, std::initializer_list<const char*> keys, const char* what) {
    if (!object.is_object()) {
        throw std::runtime_error(std::string(what) + " must be a JSON object");
    }
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (const char* allowed : keys) {
            known = known || key == allowed;
        }
        if (!known) {
            throw std::runtime_error("unknown key \"" + key + "\" in " + what);
        }
    }
}

AnimatorMotion MotionNamed(const std::string& name) {
    static const std::pair<const char*, AnimatorMotion> kMotions[] = {
        {"None", AnimatorMotion::None}, {"Jump", AnimatorMotion::Jump},   {"Bounce", AnimatorMotion::Bounce},
        {"Spin", AnimatorMotion::Spin}, {"Pulse", AnimatorMotion::Pulse},
    };
    for (const auto& [known, motion] : kMotions) {
        if (name == known) {
            return motion;
        }
    }
    throw std::runtime_error("unknown motion \"" + name + "\" (None, Jump, Bounce, Spin or Pulse)");
}

AnimatorConditionMode ModeNamed(const std::string& name) {
    static const std::pair<const char*, AnimatorConditionMode> kModes[] = {
        {"If", AnimatorConditionMode::If},           {"IfNot", AnimatorConditionMode::IfNot},
        {"Greater", AnimatorConditionMode::Greater}, {"Less", AnimatorConditionMode::Less},
        {"Equals", AnimatorConditionMode::Equals},   {"NotEqual", AnimatorConditionMode::NotEqual},
    };
    for (const auto& [known, mode] : kModes) {
        if (name == known) {
            return mode;
        }
    }
    throw std::runtime_error("unknown condition mode \"" + name + "\"");
}

}  // namespace

namespace {

/// A controller's contents without the engine object, so a loading thread can read the file.
struct ParsedController {
    std::string defaultState;
    std::vector<AnimatorStateDefinition> states;
    std::vector<AnimatorTransitionDefinition> transitions;
};

// Checks shape and types only; whether names refer to real states is left to Problem, which Make
// calls.
ParsedController Parse(std::string_view text) {
    const Json document = Json::parse(text.begin(), text.end(), nullptr, false);
    if (document.is_discarded()) {
        throw std::runtime_error("not valid JSON");
    }
    OnlyKeys(document, {"defaultState", "states", "transitions"}, "a controller");
    ParsedController parsed;
    auto* controller = &parsed;
    controller->defaultState = Text(document, "defaultState", "");
    if (!document.contains("states") || !document["states"].is_array()) {
        throw std::runtime_error("\"states\" must be an array");
    }
    for (const Json& entry : document["states"]) {
        OnlyKeys(entry, {"name", "motion", "length", "loop", "speed", "amount", "squash"}, "a state");
        AnimatorStateDefinition state;
        state.name = Text(entry, "name", "");
        state.motion = MotionNamed(Text(entry, "motion", "None"));
        // The fresh state's own values serve as fallbacks, so these defaults live in
        // AnimatorStateDefinition alone: { "name": "Idle" } becomes a one-second state that does
        // not loop, at speed 1.
        state.length = Number(entry, "length", state.length);
        state.loop = Flag(entry, "loop", state.loop);
        state.speed = Number(entry, "speed", state.speed);
        state.amount = Number(entry, "amount", state.amount);
        state.squash = Number(entry, "squash", state.squash);
        controller->states.push_back(std::move(state));
    }
    if (document.contains("transitions")) {
        if (!document["transitions"].is_array()) {
            throw std::runtime_error("\"transitions\" must be an array");
        }
        for (const Json& entry : document["transitions"]) {
            OnlyKeys(entry, {"from", "to", "trigger", "conditions", "hasExitTime", "exitTime"},
                     "a transition");
            AnimatorTransitionDefinition transition;
            transition.from = Text(entry, "from", "Any");
            // "Any" and a missing `from` both become the empty name that stands for any state, so
            // "Any" here never refers to a state called that.
            if (transition.from == "Any") {
                transition.from.clear();
            }
            transition.to = Text(entry, "to", "");
            // Shorthand for an `If` condition with threshold 0. It goes in ahead of the entries of
            // "conditions", and a transition may use both.
            if (entry.contains("trigger")) {
                transition.conditions.push_back(
                    {AnimatorConditionMode::If, Text(entry, "trigger", ""), 0.0f});
            }
            if (entry.contains("conditions")) {
                if (!entry["conditions"].is_array()) {
                    throw std::runtime_error("\"conditions\" must be an array");
                }
                for (const Json& test : entry["conditions"]) {
                    OnlyKeys(test, {"parameter", "mode", "threshold"}, "a condition");
                    transition.conditions.push_back({ModeNamed(Text(test, "mode", "If")),
                                                     Text(test, "parameter", ""),
                                                     Number(test, "threshold", 0.0f)});
                }
            }
            transition.hasExitTime = Flag(entry, "hasExitTime", false);
            transition.exitTime = Number(entry, "exitTime", 1.0f);
            controller->transitions.push_back(std::move(transition));
        }
    }
    return parsed;
}

// Takes the parsed contents by value so it can move them out. Problem needs all three parts in
// place, so it runs last; when Make throws, the unfinished controller is destroyed with its
// unique_ptr.
std::unique_ptr<AnimatorController> Make(ParsedController parsed, std::string name) {
    auto controller = std::make_unique<AnimatorController>(std::move(name));
    controller->defaultState = std::move(parsed.defaultState);
    controller->states = std::move(parsed.states);
    controller->transitions = std::move(parsed.transitions);
    if (std::string problem = controller->Problem(); !problem.empty()) {
        throw std::runtime_error(problem);
    }
    return controller;
}

}  // namespace

std::unique_ptr<AnimatorController> AnimatorController::FromJson(std::string_view text, std::string name) {
    return Make(Parse(text), std::move(name));
}

// Idle keeps the default motion None, so it leaves the transform alone. Jump lasts 0.35 seconds at
// speed 1, and the exit time of 1.0 sends it back to Idle after that one play.
std::unique_ptr<AnimatorController> AnimatorController::MakeDefault() {
    auto controller = std::make_unique<AnimatorController>("Default");
    controller->defaultState = "Idle";
    AnimatorStateDefinition idle;
    idle.name = "Idle";
    idle.loop = true;
    AnimatorStateDefinition jump;
    jump.name = "Jump";
    jump.motion = AnimatorMotion::Jump;
    jump.length = 0.35f;
    jump.amount = 0.3f;
    jump.squash = 0.25f;
    controller->states = {idle, jump};
    AnimatorTransitionDefinition toJump;
    toJump.to = "Jump";
    toJump.conditions.push_back({AnimatorConditionMode::If, "Jump", 0.0f});
    AnimatorTransitionDefinition back;
    back.from = "Jump";
    back.to = "Idle";
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    // Transitions are tried in order, so a "Jump" trigger set as a jump ends restarts it before
    // the way back is considered.
    controller->transitions = {toJump, back};
    return controller;
}

namespace {
struct DefaultController {
    std::unique_ptr<AnimatorController> controller = AnimatorController::MakeDefault();
};

std::string LastPart(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The resource folder learns about controller files from here, during start-up.
const bool registeredLoader = [] {
    // The first function decodes bytes into a ParsedController, the second builds the engine
    // object from it. The data travels between them as shared_ptr<const void>, so the cast in the
    // second must name the very type the first made. That data is const, so Make works on a copy.
    AssetLoaders::Register<AnimatorController>(
        {".controller"},
        [](const std::string&, std::vector<std::uint8_t> bytes) -> std::shared_ptr<const void> {
            const std::string text(bytes.begin(), bytes.end());
            return std::make_shared<const ParsedController>(Parse(text));
        },
        [](const std::string&, const std::string& path, const std::shared_ptr<const void>& decoded,
           AssetLoadContext&) {
            return LoadedAsset{Make(*static_cast<const ParsedController*>(decoded.get()), LastPart(path)),
                               nullptr};
        });
    return true;
}();
}  // namespace

// Null when no Runtime is current. The service keeps ownership, so callers must not delete the
// result.
AnimatorController* AnimatorController::Default() {
    Runtime* runtime = Runtime::Current();
    return runtime ? runtime->Service<DefaultController>().controller.get() : nullptr;
}

}  // namespace Engine
