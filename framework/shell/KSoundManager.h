#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/math/Vector3.h"
#include "platform/reflect/ReflectDeclare.h"
#include "platform/scene/Behaviour.h"
#include "platform/scene/Ref.h"
#include "platform/tasks/Task.h"

namespace Oskel {

/// The scene component that plays all sound: music with an optional short cross-fade, three
/// environment channels (two looping, one re-triggered at an interval) and one-shot effects,
/// optionally placed in 3-D. Clips come from the resource folder under "Sound/", each read when it
/// is first played (or loaded), and stay cached for the component's life. `KEngineBase::Sound` off
/// silences every play; stops still work. The component records itself as `Instance` when it is
/// created. Main thread only.
class KSoundManager : public Engine::Behaviour {
public:
    /// The component that was created last; none before that or once it is destroyed.
    static KSoundManager* Instance() { return instance_.get(); }

    /// Root folder of every clip.
    static inline const std::string _folder = "Sound/";
    /// Folder part of the asynchronous effect name ("{0}/{1}" with this and the name).
    static inline std::string EffectBasePath = ".";

    /// Loads "Sound/BGM/<name>" into the music cache now; false when there is no such clip. PlayBGM
    /// does this itself for music not loaded yet.
    bool LoadBGM(const std::string& name);
    /// Starts music `name` unless it is the music last started. With `fadeInOut` the old music
    /// carries on on the second channel and fades out while the new one fades in.
    void PlayBGM(const std::string& name, bool loop = true, bool fadeInOut = false);
    /// Writes "StopBGM", stops the music and forgets its name, so the same music may start again.
    void StopBGM();
    void SetBGMPitch(float pitch);

    Engine::AudioClip* PlayEnvBGM(const std::string& name, float volumeScale = 1.0f);
    Engine::AudioClip* PlayEnvBGM2(const std::string& name, float volumeScale = 1.0f);
    /// Plays `name` once on the third environment channel and again whenever more than `time`
    /// seconds of engine time have passed since it last started, until StopEnvBGM.
    Engine::AudioClip* PlayEnvBGM3(const std::string& name, float time, float volumeScale = 1.0f);
    Engine::AudioClip* getEnvSound(const std::string& name);
    void StopEnvBGM();

    /// Plays a cached or "Sound/Etc/" effect as a one-shot; `iLoopNum` < 0 sets the channel's loop.
    Engine::AudioClip* PlayEffectSync(const std::string& name, float volumeScale = 1.0f, int iLoopNum = 0);
    /// The effect clip for `name`; an empty placeholder (pending or failed asynchronous load) gives null.
    Engine::AudioClip* getEffectSound(const std::string& name);
    Engine::Task<Engine::AudioClip*> PlayEffectAsync(std::string name, float volumeScale = 1.0f,
                                                     int iLoopNum = 0);
    Engine::Task<Engine::AudioClip*> PlayEffectAsync(std::string name, Engine::Vector3 position,
                                                     float min_distance, float max_distance,
                                                     float volumeScale = 1.0f, int iLoopNum = 0);
    /// The effect loaded by name alone ("./<name>"), not cached by the resource layer; the name is
    /// held by an empty placeholder while its load runs, and keeps it when the load fails.
    Engine::Task<Engine::AudioClip*> getEffectSoundAsync(std::string name);
    /// Start the asynchronous play without waiting; a fault surfaces on the main thread.
    void PlayEffect(const std::string& name, float volumeScale = 1.0f, int iLoopNum = 0);
    void PlayEffect(const std::string& name, const Engine::Vector3& position, float min_distance,
                    float max_distance, float volumeScale = 1.0f, int iLoopNum = 0);
    void PlayEffect(const std::string& name, const Engine::Vector3& position) {
        PlayEffect(name, position, 1.0f);
    }
    void PlayEffect(const std::string& name, const Engine::Vector3& position, float volumeScale) {
        PlayEffect(name, position, 0.0f, 10.0f, volumeScale, 0);
    }
    void StopEffect();
    void StopAll();

    /// Master volume of environment and effect plays; setting it also sets every channel but the
    /// outgoing music channel.
    float _volume() const { return _volume_; }
    void set_volume(float value);

    /// The player's music and effect levels (0 to 1, from the options): they scale what the
    /// channels play in the mixer, beside the volumes set here, which they leave as they are.
    void SetMusicLevel(float level);
    void SetEffectLevel(float level);
    float MusicLevel() const { return _musicLevel; }
    float EffectLevel() const { return _effectLevel; }

    /// Name of the music last started; "" after StopBGM.
    const std::string& PrevBgmName() const { return _prevBgmName; }
    bool FadeInOutBGM() const { return _fadeInOutBGM; }

    /// The six channels, for inspection.
    Engine::AudioSource* BgmAudio() const { return _bgmAudio.get(); }
    Engine::AudioSource* BgmAudio2() const { return _bgmAudio2.get(); }
    Engine::AudioSource* EnvAudio() const { return _envAudio.get(); }
    Engine::AudioSource* EnvAudio2() const { return _envAudio2.get(); }
    Engine::AudioSource* EnvAudio3() const { return _envAudio3.get(); }
    Engine::AudioSource* EffectAudio() const { return _effectAudio.get(); }

private:
    void Awake() override;
    void Update() override;

    Engine::AudioClip* PlayEnvOn(Engine::AudioSource* channel, const std::string& name, float volumeScale,
                                 bool loop);
    void PlayOnEffectChannel(Engine::AudioClip* clip, float volumeScale, int iLoopNum);
    Engine::AudioSource* AddChannel();
    /// Loads the effect by name alone and, if the manager still exists, replaces its placeholder.
    static Engine::Task<Engine::AudioClip*> StoreAsyncEffect(Engine::Ref<KSoundManager> self,
                                                             std::string name);

    static inline Engine::Ref<KSoundManager> instance_;

    std::string _basePath = "Etc/";
    std::map<std::string, Engine::Ref<Engine::AudioClip>> _bgms;
    /// A null value is a placeholder: an asynchronous load of the name is pending or failed.
    std::map<std::string, Engine::Ref<Engine::AudioClip>> _effectSounds;
    std::map<std::string, Engine::Ref<Engine::AudioClip>> _envBgms;
    Engine::Ref<Engine::AudioSource> _bgmAudio;
    Engine::Ref<Engine::AudioSource> _bgmAudio2;
    Engine::Ref<Engine::AudioSource> _envAudio;
    Engine::Ref<Engine::AudioSource> _envAudio2;
    Engine::Ref<Engine::AudioSource> _envAudio3;
    Engine::Ref<Engine::AudioSource> _effectAudio;
    bool _fadeInOutBGM = false;
    float _fadeInOutVolume = 0.0f;
    float _envSoundTime = 0.0f;
    double _envSoundPlayTime = 0.0;
    std::optional<std::string> _envSoundName;
    float _volume_ = 1.0f;
    float _musicLevel = 1.0f;
    float _effectLevel = 1.0f;
    std::string _prevBgmName;

    BOOST_DESCRIBE_CLASS(KSoundManager, (Engine::Behaviour), (), (), ())
};

}  // namespace Oskel

ENGINE_REFLECT_DECLARE(Oskel::KSoundManager);
