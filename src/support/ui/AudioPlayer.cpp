/*
 * Plays clips by identifier through a shared one-shot source, a set of numbered sources and one
 * looping music source. LoadClipTable builds the list given to the constructor, Awake claims the
 * single-player slot in the game context, and Init reads the two preferences. Both enabled flags
 * start false, so the play methods start nothing until Init or a setter has turned them on. Every
 * play method finds its clip through the same cached look-up.
 */
#include "support/ui/AudioPlayer.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/GameContext.h"
#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Resources.h"
#include "support/core/PreferenceKeys.h"

namespace {

// The single player of the run, kept in the game context.
struct AudioPlayerSlot {
    AudioPlayer* Single = nullptr;
};

}  // namespace

// Null until a player's Awake has run, and again once that player is destroyed.
AudioPlayer* AudioPlayer::Instance() {
    return Engine::GameContext::Current().Get<AudioPlayerSlot>().Single;
}

AudioPlayer*& AudioPlayer::instanceSlot() {
    return Engine::GameContext::Current().Get<AudioPlayerSlot>().Single;
}

AudioPlayer::AudioPlayer(Engine::PreferenceStore& preferences, std::vector<AudioClipData> clips,
                         int regularSourceCount)
    : _preferences(preferences),
      _soundAudioSource(std::make_unique<Engine::AudioSource>()),
      _musicAudioSource(std::make_unique<Engine::AudioSource>()),
      _audioClipData(std::move(clips)) {
    // Regular source 1 is used by the game, so there are always at least two.
    regularSourceCount = std::max(regularSourceCount, 2);
    for (int i = 0; i < regularSourceCount; ++i) {
        _regularSoundAudioSources.push_back(std::make_unique<Engine::AudioSource>());
    }
    _musicAudioSource->SetLoop(true);
}

AudioPlayer::~AudioPlayer() {
    // A surplus copy destroyed by Awake must not clear the slot of the player that stays.
    if (instanceSlot() == this)
        instanceSlot() = nullptr;
}

void AudioPlayer::Awake() {
    if (instanceSlot() && instanceSlot() != this) {
        // One player for the whole run: a later copy (a start-up scene loaded again) goes away.
        GetWorld().Destroy(GetGameObject());
        return;
    }
    instanceSlot() = this;
    GetWorld().DontDestroyOnLoad(GetGameObject());
}

std::vector<AudioPlayer::AudioClipData> AudioPlayer::LoadClipTable(const std::string& folder) {
    std::vector<AudioClipData> table;
    // Clips load for playing only with the audio device open; without one they load silent.
    Engine::AudioDevice::Open();
    const std::string path = Engine::Resources::PathOf(folder);
    // With an error code, is_directory reports a failure as false instead of throwing, so a
    // missing folder ends in the warning and an empty table.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_directory(path, error)) {
        Engine::Log::Warning("No sound folder at " + path + "; the game plays no sounds");
        return table;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(path, error)) {
        // The comparison is case-sensitive: "click.WAV" is left out.
        if (entry.is_regular_file() && entry.path().extension() == ".wav") {
            files.push_back(entry.path());
        }
    }
    // Directory iteration has no defined order; sorting makes the table the same on each run.
    std::sort(files.begin(), files.end());
    for (const auto& file : files) {
        const std::string id = file.stem().string();
        // A file that fails to load gets no row, so its identifier is later treated as unknown.
        if (auto clip = Engine::AudioClip::Load(file.string(), id)) {
            table.push_back({std::move(clip), id});
        }
    }
    return table;
}

void AudioPlayer::Init(std::vector<std::string> regularAudioIds) {
    _regularAudioIds = std::move(regularAudioIds);
    // Going through the setters also writes the value just read back to the preferences as 1 or 0.
    SetIsEnableSound(Prefs::GetBool(_preferences, Prefs::IsEnableSound));
    SetIsEnableMusic(Prefs::GetBool(_preferences, Prefs::IsEnableMusic));
}

void AudioPlayer::SetIsEnableSound(bool enabled) {
    _isEnableSound = enabled;
    Prefs::Set(_preferences, Prefs::IsEnableSound, enabled ? 1 : 0);
}

void AudioPlayer::SetIsEnableMusic(bool enabled) {
    // Only the flag and the preference change; the music source is not touched, so a playing track
    // needs StopBackgroundMusic or PauseMusicBg.
    _isEnableMusic = enabled;
    Prefs::Set(_preferences, Prefs::IsEnableMusic, enabled ? 1 : 0);
}

Engine::AudioClipPtr AudioPlayer::findAudioClipById(const std::optional<std::string>& audioId) {
    if (!audioId)
        return nullptr;
    if (auto cached = _audioClipCaches.find(*audioId); cached != _audioClipCaches.end()) {
        return cached->second;
    }
    Engine::AudioClipPtr clip;
    for (const auto& entry : _audioClipData) {
        if (entry.AudioId == *audioId) {
            // With duplicate identifiers the first row wins.
            clip = entry.AudioClip;
            break;
        }
    }
    // A null clip is stored as well, so an unknown identifier costs one scan of the table, not one
    // per call.
    _audioClipCaches.emplace(*audioId, clip);
    return clip;
}

void AudioPlayer::PlaySound(const std::string& audioId, float volume) {
    if (!_isEnableSound)
        return;
    if (auto clip = findAudioClipById(audioId))
        _soundAudioSource->PlayOneShot(clip, volume);
}

void AudioPlayer::PlayRegularSound(const std::string& audioId, float volume, int audioSourceIndex) {
    if (!_isEnableSound)
        return;
    // With the default of three sources the valid indexes are 0, 1 and 2. The check comes before
    // the index is used and skips the sound.
    if (audioSourceIndex < 0 || audioSourceIndex >= RegularSourceCount()) {
        Engine::Log::Error("Out of index! Invalid audio source index -- Skip sfx: " + audioId);
        return;
    }
    Engine::AudioClipPtr clip = findAudioClipById(audioId);
    Engine::AudioSource& source = *_regularSoundAudioSources[size_t(audioSourceIndex)];
    if (source.Clip() != clip) {
        // The volume is the one of the first call that put this clip on the source.
        source.SetClip(clip);
        source.SetVolume(volume);
    }
    source.Play();
}

void AudioPlayer::PlayBackgroundMusic(const std::string& audioId) {
    // Recorded before the enabled check, so CurrentMusicId names the requested track even while
    // music is off.
    _currentMusicId = audioId;
    if (!_isEnableMusic)
        return;
    Engine::AudioClipPtr clip = findAudioClipById(audioId);
    // The clip is set only when it differs from the one already on the source.
    if (_musicAudioSource->Clip() != clip)
        _musicAudioSource->SetClip(clip);
    _musicAudioSource->Play();
}

void AudioPlayer::StopBackgroundMusic() {
    // Stopping forgets the track, while PauseMusicBg keeps its identifier.
    _currentMusicId.reset();
    _musicAudioSource->Stop();
}

void AudioPlayer::PauseMusicBg() {
    _musicAudioSource->Pause();
}

void AudioPlayer::ResumeMusicBg() {
    // Without this check a resume could reach a source that was stopped or not yet started.
    if (_musicAudioSource->IsPaused())
        _musicAudioSource->UnPause();
}

void AudioPlayer::OnApplicationPause(bool paused) {
    Engine::AudioDevice::PauseAll(paused);
}
