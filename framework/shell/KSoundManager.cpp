/*
 * Plays music, environment sounds and effects through six audio sources that Awake adds to the
 * component's own scene object. A play call turns a name into a clip through one of three caches,
 * which are filled from the resource folder or, for asynchronous effects, through KAssetManager;
 * it then sets up a channel and starts it. Update does the work that takes time: it moves the
 * music cross-fade along and repeats the sound of the third environment channel, both from fields
 * that the play calls leave behind. Channels are null until Awake has run, so the code tests them
 * before use.
 */
#include "framework/shell/KSoundManager.h"

#include <algorithm>
#include <memory>

#include "framework/shell/KAssetManager.h"
#include "framework/shell/KEngineBase.h"
#include "framework/shell/KLogger.h"
#include "framework/shell/KUserOptions.h"
#include "platform/core/Time.h"
#include "platform/reflect/Reflect.h"
#include "platform/resources/Resources.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Transform.h"
#include "platform/text/Format.h"

ENGINE_REFLECT_DEFINE(Oskel::KSoundManager);

namespace Oskel {

namespace {

// Volume change per second. A music fade climbs from 0.1 to 0.2, so it lasts about (0.2 - 0.1) /
// 0.5 = 0.2 seconds.
constexpr float kFadeRate = 0.5f;
constexpr float kMusicVolume = 0.2f;
constexpr float kFadeStartVolume = 0.1f;

/// A clip from the resource folder, or null; "not there" is a normal answer for optional sounds.
Engine::AudioClip* TryLoadClip(const std::string& path) {
    return dynamic_cast<Engine::AudioClip*>(
        Engine::Resources::TryLoad(path, Engine::TypeOf<Engine::AudioClip>()));
}

std::string AsyncEffectPath(const std::string& basePath, const std::string& name) {
    return Engine::Format("{0}/{1}", {basePath, name});
}

}  // namespace

Engine::AudioSource* KSoundManager::AddChannel() {
    auto* source = sceneObject()->AddComponent<Engine::AudioSource>();
    // A channel has to stay silent until a play call has given it a clip.
    source->playOnAwake = false;
    return source;
}

void KSoundManager::Awake() {
    // A component that wakes later takes this over from an earlier one.
    instance_ = this;
    _bgmAudio = AddChannel();
    _envAudio = AddChannel();
    _envAudio2 = AddChannel();
    _envAudio3 = AddChannel();
    _bgmAudio2 = AddChannel();
    _effectAudio = AddChannel();
    // The player's own levels, as kept between runs.
    SetMusicLevel(KUserOptions::Current().MusicVolume);
    // Both levels are applied after the channels are added, because the setters skip a null
    // channel.
    SetEffectLevel(KUserOptions::Current().EffectVolume);
    // No music is read here: a music file is read when it is first played (PlayBGM), so waking
    // the manager costs no disk reads and holds no music that may never play.
}

bool KSoundManager::LoadBGM(const std::string& name) {
    Engine::AudioClip* clip = TryLoadClip(_folder + "BGM/" + name);
    if (!clip) {
        return false;
    }
    // Overwrites an existing entry, which PlayBGM relies on to replace a clip that was destroyed.
    _bgms[name] = clip;
    return true;
}

void KSoundManager::PlayBGM(const std::string& name, bool loop, bool fadeInOut) {
    // Leaving here keeps _prevBgmName unchanged, so music refused while Sound is off can still be
    // started by the same call later.
    if (!KEngineBase::Sound || !_bgmAudio || !_bgmAudio2) {
        return;
    }
    // Tests only that the key exists; an entry whose clip is gone passes and is caught by the null
    // check below.
    if (!_bgms.contains(name) && !LoadBGM(name)) {
        return;
    }
    Engine::AudioClip* clip = _bgms[name].get();
    if (!clip) {
        // The cached clip was destroyed behind the cache's back; load it afresh.
        if (!LoadBGM(name)) {
            return;
        }
        clip = _bgms[name].get();
    }
    // A repeated call changes nothing, not even the loop flag. The name also stays after unlooped
    // music has run out, so StopBGM must come before the same music can start again.
    if (name == _prevBgmName) {
        return;
    }
    _prevBgmName = name;
    // The old music moves to the second channel with its volume and playing position, so it
    // carries on where it was. This has to happen before the first channel is stopped and given
    // the new clip, as the state is copied from there.
    if (fadeInOut && _bgmAudio->clip) {
        _bgmAudio2->clip = _bgmAudio->clip;
        _bgmAudio2->volume = _bgmAudio->volume;
        _bgmAudio2->SetTime(_bgmAudio->time());
        _bgmAudio2->Play();
    }
    _bgmAudio->Stop();
    _bgmAudio->clip = clip;
    _bgmAudio->loop = loop;
    _bgmAudio->volume = fadeInOut ? kFadeStartVolume : kMusicVolume;
    _bgmAudio->Play();
    _fadeInOutBGM = fadeInOut;
    _fadeInOutVolume = kMusicVolume;
}

void KSoundManager::StopBGM() {
    KLogger::Write("StopBGM");
    if (_bgmAudio) {
        _bgmAudio->Stop();
    }
    _prevBgmName.clear();
}

void KSoundManager::SetBGMPitch(float pitch) {
    if (_bgmAudio) {
        _bgmAudio->pitch = pitch;
    }
}

void KSoundManager::Update() {
    const float dt = Engine::Time::deltaTime();
    if (_fadeInOutBGM && _bgmAudio && _bgmAudio2) {
        _bgmAudio->volume = std::min(1.0f, _bgmAudio->volume + dt * kFadeRate);
        _bgmAudio2->volume = std::max(0.0f, _bgmAudio2->volume - dt * kFadeRate);
        // The incoming channel alone decides when the fade is over; the outgoing one is stopped at
        // whatever volume it has reached by then.
        if (_bgmAudio->volume >= _fadeInOutVolume) {
            _fadeInOutBGM = false;
            _bgmAudio2->Stop();
        }
    }
    // With an interval of 10 and a start at 100, the sound plays again in the first frame after
    // 110. If that play fails, for example because Sound is off, the start time stays as it was
    // and the next frame tries again.
    if (_envSoundName && Engine::Time::time() - _envSoundPlayTime > _envSoundTime) {
        // PlayEnvBGM3 takes the name by reference and assigns _envSoundName from it, so it gets a
        // copy instead of the field itself.
        const std::string name = *_envSoundName;
        PlayEnvBGM3(name, _envSoundTime, 1.0f);
    }
}

Engine::AudioClip* KSoundManager::getEnvSound(const std::string& name) {
    const auto it = _envBgms.find(name);
    // An entry whose clip has been destroyed counts as missing and is loaded again.
    if (it != _envBgms.end() && it->second) {
        return it->second.get();
    }
    Engine::AudioClip* clip = TryLoadClip(_folder + "Env/" + name);
    if (!clip) {
        return nullptr;
    }
    KLogger::Write("Load EnvSound:" + name);
    _envBgms[name] = clip;
    return clip;
}

// Shared by the three environment plays. When Sound is off, or the channel or clip is missing, it
// returns null before touching the channel, which goes on with what it was playing.
Engine::AudioClip* KSoundManager::PlayEnvOn(Engine::AudioSource* channel, const std::string& name,
                                            float volumeScale, bool loop) {
    if (!KEngineBase::Sound || !channel) {
        return nullptr;
    }
    Engine::AudioClip* clip = getEnvSound(name);
    if (!clip) {
        return nullptr;
    }
    channel->Stop();
    channel->clip = clip;
    channel->loop = loop;
    // A master volume of 0.5 and a scale of 0.8 give 0.4.
    channel->volume = _volume_ * volumeScale;
    channel->Play();
    return clip;
}

Engine::AudioClip* KSoundManager::PlayEnvBGM(const std::string& name, float volumeScale) {
    return PlayEnvOn(_envAudio.get(), name, volumeScale, true);
}

Engine::AudioClip* KSoundManager::PlayEnvBGM2(const std::string& name, float volumeScale) {
    return PlayEnvOn(_envAudio2.get(), name, volumeScale, true);
}

Engine::AudioClip* KSoundManager::PlayEnvBGM3(const std::string& name, float time, float volumeScale) {
    Engine::AudioClip* clip = PlayEnvOn(_envAudio3.get(), name, volumeScale, false);
    // The repeat fields change only after a successful start, so a failed call leaves an earlier
    // repeat in force.
    if (!clip) {
        return nullptr;
    }
    _envSoundName = name;
    _envSoundTime = time;
    _envSoundPlayTime = Engine::Time::time();
    return clip;
}

void KSoundManager::StopEnvBGM() {
    for (Engine::AudioSource* channel : {_envAudio.get(), _envAudio2.get(), _envAudio3.get()}) {
        if (channel) {
            channel->Stop();
        }
    }
    // Without this, Update would start the third channel again once its interval had passed.
    _envSoundName.reset();
}

Engine::AudioClip* KSoundManager::getEffectSound(const std::string& name) {
    const auto it = _effectSounds.find(name);
    // Unlike in getEnvSound, finding the key is enough: a null entry is returned as it is, with no
    // new load.
    if (it != _effectSounds.end()) {
        return it->second.get();
    }
    Engine::AudioClip* clip = TryLoadClip(_folder + _basePath + name);
    if (!clip) {
        return nullptr;
    }
    _effectSounds[name] = clip;
    return clip;
}

void KSoundManager::PlayOnEffectChannel(Engine::AudioClip* clip, float volumeScale, int iLoopNum) {
    if (!_effectAudio) {
        return;
    }
    const float volume = _volume_ * volumeScale;
    // Any negative count turns looping on; zero and positive counts turn it off. All effects share
    // this source, so each play resets the flag for it.
    _effectAudio->loop = iLoopNum < 0;
    _effectAudio->volume = volume;
    _effectAudio->PlayOneShot(clip, volume);
}

Engine::AudioClip* KSoundManager::PlayEffectSync(const std::string& name, float volumeScale, int iLoopNum) {
    if (!KEngineBase::Sound) {
        return nullptr;
    }
    Engine::AudioClip* clip = getEffectSound(name);
    if (!clip) {
        return nullptr;
    }
    PlayOnEffectChannel(clip, volumeScale, iLoopNum);
    return clip;
}

Engine::Task<Engine::AudioClip*> KSoundManager::getEffectSoundAsync(std::string name) {
    const auto it = _effectSounds.find(name);
    if (it != _effectSounds.end()) {
        co_return it->second.get();
    }
    // Set before the load is awaited, so a second request for the same name during the load finds
    // the entry and gets null instead of starting another load.
    _effectSounds[name] = nullptr;
    co_return co_await StoreAsyncEffect(Engine::Ref<KSoundManager>(this), name);
}

// Static, with the manager and the name passed by value, so that the coroutine owns what it needs
// while suspended, even if the manager is destroyed meanwhile.
Engine::Task<Engine::AudioClip*> KSoundManager::StoreAsyncEffect(Engine::Ref<KSoundManager> self,
                                                                 std::string name) {
    Engine::AudioClip* clip = co_await KAssetManager::LoadAsync<Engine::AudioClip>(
        KAssetManager::DefaultAssetType, AsyncEffectPath(EffectBasePath, name), false);
    if (!self) {
        co_return nullptr;
    }
    if (clip) {
        self->_effectSounds[name] = clip;
    }
    co_return clip;
}

Engine::Task<Engine::AudioClip*> KSoundManager::PlayEffectAsync(std::string name, float volumeScale,
                                                                int iLoopNum) {
    if (!KEngineBase::Sound) {
        co_return nullptr;
    }
    // Taken before the await, since the component may be destroyed while the clip loads;
    // afterwards members are reached only through this reference.
    Engine::Ref<KSoundManager> self = this;
    Engine::AudioClip* clip = co_await getEffectSoundAsync(name);
    if (!clip || !self) {
        co_return nullptr;
    }
    self->PlayOnEffectChannel(clip, volumeScale, iLoopNum);
    co_return clip;
}

Engine::Task<Engine::AudioClip*> KSoundManager::PlayEffectAsync(std::string name, Engine::Vector3 position,
                                                                float min_distance, float max_distance,
                                                                float volumeScale, int iLoopNum) {
    if (!KEngineBase::Sound) {
        co_return nullptr;
    }
    Engine::Ref<KSoundManager> self = this;
    Engine::AudioClip* clip = co_await getEffectSoundAsync(name);
    if (!clip || !self) {
        co_return nullptr;
    }
    // A maximum distance of zero or less leaves the position and both distances as earlier plays
    // set them.
    if (max_distance > 0.0f && self->_effectAudio) {
        self->_effectAudio->minDistance = min_distance;
        self->_effectAudio->maxDistance = max_distance;
        // The channels sit on this one scene object, so moving it moves them all, and the last
        // placed effect decides where they are.
        self->transform()->SetPosition(position);
    }
    self->PlayOnEffectChannel(clip, volumeScale, iLoopNum);
    co_return clip;
}

void KSoundManager::PlayEffect(const std::string& name, float volumeScale, int iLoopNum) {
    Engine::FireAndForget(PlayEffectAsync(name, volumeScale, iLoopNum), "KSoundManager.PlayEffect");
}

void KSoundManager::PlayEffect(const std::string& name, const Engine::Vector3& position, float min_distance,
                               float max_distance, float volumeScale, int iLoopNum) {
    Engine::FireAndForget(PlayEffectAsync(name, position, min_distance, max_distance, volumeScale, iLoopNum),
                          "KSoundManager.PlayEffect");
}

void KSoundManager::StopEffect() {
    if (_effectAudio) {
        _effectAudio->Stop();
    }
}

void KSoundManager::StopAll() {
    StopBGM();
    StopEnvBGM();
    StopEffect();
}

void KSoundManager::SetMusicLevel(float level) {
    _musicLevel = level;
    for (Engine::AudioSource* channel : {_bgmAudio.get(), _bgmAudio2.get()}) {
        if (channel) {
            // The level is kept apart from the channel's volume, so fades and set_volume do not
            // overwrite it.
            channel->mixLevel = level;
        }
    }
}

void KSoundManager::SetEffectLevel(float level) {
    _effectLevel = level;
    for (Engine::AudioSource* channel :
         {_envAudio.get(), _envAudio2.get(), _envAudio3.get(), _effectAudio.get()}) {
        if (channel) {
            channel->mixLevel = level;
        }
    }
}

// The value goes straight to the channels and replaces the scaled volume of what is playing. Later
// environment and effect plays multiply their own scale by it, while PlayBGM goes back to its
// fixed volumes.
void KSoundManager::set_volume(float value) {
    _volume_ = value;
    for (Engine::AudioSource* channel :
         {_bgmAudio.get(), _envAudio.get(), _envAudio2.get(), _envAudio3.get(), _effectAudio.get()}) {
        if (channel) {
            channel->volume = value;
        }
    }
}

}  // namespace Oskel
