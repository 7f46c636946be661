#pragma once
// The game's sound effects by identifier, and the two player preferences (sound, music). One
// player lives for the whole run (AudioPlayer::Instance); a second one created later removes
// itself. Effects play as overlapping one-shots on a shared source, or on numbered regular
// sources where a new sound restarts the source.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/PreferenceStore.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/core/objects/GameObject.h"

class AudioPlayer : public Engine::Component {
public:
    struct AudioClipData {
        Engine::AudioClipPtr AudioClip;
        std::string AudioId;
    };

    static constexpr int DefaultRegularSourceCount = 3;

    AudioPlayer(Engine::PreferenceStore& preferences, std::vector<AudioClipData> clips,
                int regularSourceCount = DefaultRegularSourceCount);
    ~AudioPlayer() override;

    static AudioPlayer* Instance();
    // Every WAV of the folder (in the resource folder), named by its file name without the
    // extension, in name order. Opens the audio device first when it is not open yet.
    static std::vector<AudioClipData> LoadClipTable(const std::string& folder = "Sounds");

    void Init(std::vector<std::string> regularAudioIds);

    bool IsEnableSound() const { return _isEnableSound; }
    void SetIsEnableSound(bool enabled);
    bool IsEnableMusic() const { return _isEnableMusic; }
    void SetIsEnableMusic(bool enabled);

    void PlaySound(const std::string& audioId, float volume = 1.0f);
    void PlayRegularSound(const std::string& audioId, float volume, int audioSourceIndex);
    void PlayBackgroundMusic(const std::string& audioId);
    void StopBackgroundMusic();
    void PauseMusicBg();
    void ResumeMusicBg();

    // The clip of an identifier, remembered after the first look-up (also when not found).
    Engine::AudioClipPtr findAudioClipById(const std::optional<std::string>& audioId);

    // For tests and tools.
    const Engine::AudioSource& SoundSource() const { return *_soundAudioSource; }
    const Engine::AudioSource& MusicSource() const { return *_musicAudioSource; }
    const Engine::AudioSource& RegularSource(int index) const {
        return *_regularSoundAudioSources.at(size_t(index));
    }
    int RegularSourceCount() const { return int(_regularSoundAudioSources.size()); }
    const std::optional<std::string>& CurrentMusicId() const { return _currentMusicId; }
    const std::vector<std::string>& RegularAudioIds() const { return _regularAudioIds; }

protected:
    void Awake() override;
    void OnApplicationPause(bool paused) override;

private:
    static AudioPlayer*& instanceSlot();

    Engine::PreferenceStore& _preferences;
    std::vector<std::unique_ptr<Engine::AudioSource>> _regularSoundAudioSources;
    std::unique_ptr<Engine::AudioSource> _soundAudioSource;
    std::unique_ptr<Engine::AudioSource> _musicAudioSource;
    std::vector<AudioClipData> _audioClipData;
    bool _isEnableSound = false;
    bool _isEnableMusic = false;
    std::optional<std::string> _currentMusicId;
    std::map<std::string, Engine::AudioClipPtr> _audioClipCaches;
    std::vector<std::string> _regularAudioIds;
};
