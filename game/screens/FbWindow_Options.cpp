/*
 * Lets the player change sound volumes, large text and pausing on focus loss. The values live in
 * the shared KUserOptions::Current(), not in the popup. Each option handler writes its one field
 * there and then calls Changed, which pushes the whole set to the sound manager and the text size,
 * saves it and redraws the labels. Enabling the popup redraws them too, so values changed while it
 * was hidden show up on opening.
 */
#include "game/screens/FbWindow_Options.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "framework/shell/KSoundManager.h"
#include "framework/shell/KUserOptions.h"
#include "platform/input/Input.h"
#include "platform/reflect/Reflect.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/Text.h"

ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Options::NSetting);
ENGINE_REFLECT_DEFINE(Oskel::Pennyroad::FbWindow_Options);

namespace Oskel::Pennyroad {
namespace {

/// One step up or down, kept on whole tenths from 0 to 1.
float Stepped(float volume, int steps) {
    // Rounding to a whole tenth before stepping keeps float errors from piling up over many taps
    // and pulls odd values onto the grid: 0.34 counts as 3 tenths, and one step up gives 0.4. The
    // clamp holds the ends, so a step up from 1.0 stays 1.0.
    const float tenths = std::round(volume / FbWindow_Options::kVolumeStep) + static_cast<float>(steps);
    return std::clamp(tenths * FbWindow_Options::kVolumeStep, 0.0f, 1.0f);
}

std::string Percent(float volume) {
    // Rounds instead of cutting off, so a product of 69.99 reads 70% and not 69%.
    return std::to_string(static_cast<int>(std::lround(volume * 100.0f))) + "%";
}

// A label that is not set is skipped, and the text is assigned only when it differs.
void Show(const Engine::Ref<Engine::Text>& label, const std::string& text) {
    if (Engine::Text* shown = label.get(); shown && shown->text != text) {
        shown->text = text;
    }
}

}  // namespace

void FbWindow_Options::Open() {
    sceneObject()->SetActive(true);
}

void FbWindow_Options::Close() {
    sceneObject()->SetActive(false);
}

bool FbWindow_Options::IsOpend() const {
    return sceneObject()->activeInHierarchy();
}

void FbWindow_Options::OnEnable() {
    ShowOptions();
}

void FbWindow_Options::LateUpdate() {
    if (Engine::Input::GetKeyDown(Engine::KeyCode::Escape)) {
        Close();
    }
}

void FbWindow_Options::ShowOptions() {
    const KUserOptions& options = KUserOptions::Current();
    Show(Setting._music, Percent(options.MusicVolume));
    Show(Setting._effect, Percent(options.EffectVolume));
    Show(Setting._large_text, options.LargeText ? "켜짐" : "꺼짐");
    Show(Setting._focus_pause, options.PauseOnFocusLoss ? "켜짐" : "꺼짐");
}

// Expects the new value to be in KUserOptions::Current() already, since the steps below take no
// value from the caller. Without a sound manager the levels are skipped, but the change is still
// saved and shown.
void FbWindow_Options::Changed() {
    const KUserOptions& options = KUserOptions::Current();
    if (KSoundManager* sound = KSoundManager::Instance()) {
        sound->SetMusicLevel(options.MusicVolume);
        sound->SetEffectLevel(options.EffectVolume);
    }
    KUserOptions::ApplyTextSize();
    KUserOptions::SaveCurrent();
    ShowOptions();
}

void FbWindow_Options::OnClick_MusicDown() {
    KUserOptions::Current().MusicVolume = Stepped(KUserOptions::Current().MusicVolume, -1);
    Changed();
}

void FbWindow_Options::OnClick_MusicUp() {
    KUserOptions::Current().MusicVolume = Stepped(KUserOptions::Current().MusicVolume, 1);
    Changed();
}

void FbWindow_Options::OnClick_EffectDown() {
    KUserOptions::Current().EffectVolume = Stepped(KUserOptions::Current().EffectVolume, -1);
    Changed();
}

void FbWindow_Options::OnClick_EffectUp() {
    KUserOptions::Current().EffectVolume = Stepped(KUserOptions::Current().EffectVolume, 1);
    Changed();
}

void FbWindow_Options::OnClick_LargeText() {
    KUserOptions::Current().LargeText = !KUserOptions::Current().LargeText;
    Changed();
}

void FbWindow_Options::OnClick_FocusPause() {
    KUserOptions::Current().PauseOnFocusLoss = !KUserOptions::Current().PauseOnFocusLoss;
    Changed();
}

void FbWindow_Options::OnClick_Close() {
    Close();
}

}  // namespace Oskel::Pennyroad
