#include "platform/engine/audio/Audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <vector>

#include "platform/core/Log.h"

namespace Engine {
namespace {

// Channels 0 .. OwnChannels-1 belong to sources one each; the rest are shared by one-shots.
constexpr int OwnChannels = 16;
constexpr int SharedChannels = 16;
constexpr int OneShotGroup = 1;

struct MixerState {
    bool Open = false;
    bool Failed = false;  // tried and failed: not tried again (or reported) until Close
    bool StartedAudio = false;
    std::vector<bool> ChannelTaken = std::vector<bool>(OwnChannels, false);
    // Paused by its own source: stays paused when the whole application resumes.
    std::vector<bool> ChannelHeld = std::vector<bool>(OwnChannels, false);
};

// Never destroyed: clips and sources held by other statics are released after it at exit.
MixerState& mixer() {
    static auto* state = new MixerState();
    return *state;
}

int takeChannel() {
    auto& taken = mixer().ChannelTaken;
    for (int i = 0; i < OwnChannels; ++i) {
        if (!taken[i]) {
            taken[i] = true;
            return i;
        }
    }
    return -1;  // more sources than channels: the source stays silent
}

void holdChannel(int channel, bool held) {
    if (channel >= 0)
        mixer().ChannelHeld[size_t(channel)] = held;
}

int toMixVolume(float volume) {
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f);
}

}  // namespace

bool AudioDevice::Open() {
    auto& state = mixer();
    if (state.Open)
        return true;
    if (state.Failed)
        return false;
    state.Failed = true;  // until it succeeds below
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::Warning(std::string("No audio device, sound is off: ") + SDL_GetError());
            return false;
        }
        state.StartedAudio = true;
    }
    // Every sound of the game is mono: a mono mix keeps each decoded clip at its file's size
    // (a stereo one would hold every sample twice) and SDL spreads it over the speakers.
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 1, 1024) != 0) {
        // Audio stays started until Close: stopping it joins SDL's device-watch thread (ALSA's
        // sleeps in 100 ms steps), which on a machine without a sound card would hold up the
        // first frame by up to 100 ms. At quit that wait comes after the game is saved.
        Log::Warning(std::string("Cannot open the mixer, sound is off: ") + Mix_GetError());
        return false;
    }
    Mix_AllocateChannels(OwnChannels + SharedChannels);
    Mix_ReserveChannels(OwnChannels);
    Mix_GroupChannels(OwnChannels, OwnChannels + SharedChannels - 1, OneShotGroup);
    // The mixer marks a paused channel with the tick count of the pause, so a pause in SDL's
    // very first millisecond would not take: let the clock pass it.
    while (SDL_GetTicks() == 0)
        SDL_Delay(1);
    state.Open = true;
    state.Failed = false;
    return true;
}

void AudioDevice::Close() {
    auto& state = mixer();
    if (state.Open) {
        Mix_HaltChannel(-1);
        Mix_CloseAudio();
    }
    state.Open = false;
    state.Failed = false;  // the next run tries again
    if (state.StartedAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.StartedAudio = false;
}

bool AudioDevice::IsOpen() {
    return mixer().Open;
}

void AudioDevice::PauseAll(bool paused) {
    if (!mixer().Open)
        return;
    if (paused) {
        Mix_Pause(-1);
        return;
    }
    // Mix_Resume(-1) would also wake a source the game paused itself (paused music).
    const auto& held = mixer().ChannelHeld;
    for (int channel = 0; channel < OwnChannels + SharedChannels; ++channel) {
        if (channel >= OwnChannels || !held[size_t(channel)])
            Mix_Resume(channel);
    }
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string name) {
    // Checked now so that a missing sound is reported at once, device or not.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Log::Warning("Cannot load sound " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_RWclose(file);
    if (!mixer().Open)
        return Silent(std::move(name));
    return std::shared_ptr<AudioClip>(new AudioClip(nullptr, std::move(name), path));
}

Mix_Chunk* AudioClip::Chunk() const {
    if (_undecoded.empty() || !mixer().Open)
        return _chunk;
    _chunk = Mix_LoadWAV(_undecoded.c_str());
    if (!_chunk)
        Log::Warning("Cannot load sound " + _undecoded + ": " + Mix_GetError());
    _undecoded.clear();
    return _chunk;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    return std::shared_ptr<AudioClip>(new AudioClip(nullptr, std::move(name)));
}

AudioClip::~AudioClip() {
    // A clip released after SDL has shut down (at exit) is left to the process's end.
    if (_chunk && mixer().Open && SDL_WasInit(SDL_INIT_AUDIO) != 0)
        Mix_FreeChunk(_chunk);
}

float AudioClip::LengthSeconds() const {
    if (!Chunk() || !mixer().Open)
        return 0.0f;
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    const int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * std::max(channels, 1);
    if (frequency <= 0 || bytesPerFrame <= 0)
        return 0.0f;
    return static_cast<float>(_chunk->alen) / static_cast<float>(bytesPerFrame * frequency);
}

AudioSource::AudioSource() : _channel(takeChannel()) {}

AudioSource::~AudioSource() {
    if (_channel < 0)
        return;
    if (mixer().Open)
        Mix_HaltChannel(_channel);
    mixer().ChannelTaken[_channel] = false;
    holdChannel(_channel, false);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip != _clip)
        Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (mixer().Open && _channel >= 0)
        Mix_Volume(_channel, toMixVolume(_volume));
}

void AudioSource::Play() {
    ++_playCount;
    _paused = false;
    holdChannel(_channel, false);
    _started = _clip != nullptr;
    if (!mixer().Open || _channel < 0 || !_clip || !_clip->Chunk())
        return;
    Mix_Volume(_channel, toMixVolume(_volume));
    Mix_PlayChannel(_channel, _clip->Chunk(), _loop ? -1 : 0);
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volume) {
    ++_oneShotCount;
    _lastOneShot = clip;
    _lastOneShotVolume = volume;
    if (!mixer().Open || !clip || !clip->Chunk())
        return;
    int channel = Mix_GroupAvailable(OneShotGroup);
    if (channel < 0)
        channel = Mix_GroupOldest(OneShotGroup);
    if (channel < 0)
        return;
    // The channel volume is set before the sound starts: no first-buffer blip at another level.
    Mix_HaltChannel(channel);
    Mix_Volume(channel, toMixVolume(volume * _volume));
    Mix_PlayChannel(channel, clip->Chunk(), 0);
}

void AudioSource::Stop() {
    _started = false;
    _paused = false;
    holdChannel(_channel, false);
    if (mixer().Open && _channel >= 0)
        Mix_HaltChannel(_channel);
}

void AudioSource::Pause() {
    _paused = true;
    holdChannel(_channel, true);
    if (mixer().Open && _channel >= 0)
        Mix_Pause(_channel);
}

void AudioSource::UnPause() {
    _paused = false;
    holdChannel(_channel, false);
    if (mixer().Open && _channel >= 0)
        Mix_Resume(_channel);
}

bool AudioSource::IsPlaying() const {
    if (!_started || _paused)
        return false;
    if (!mixer().Open || _channel < 0 || !_clip || !_clip->Chunk())
        return _started;
    return Mix_Playing(_channel) != 0;
}

}  // namespace Engine
