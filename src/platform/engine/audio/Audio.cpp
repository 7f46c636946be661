#include "platform/engine/audio/Audio.h"

#include <SDL.h>

#include <algorithm>
#include <array>

#include "platform/core/Log.h"

namespace Engine {
namespace {

// Channels 0 .. OwnChannels-1 belong to sources one each; the rest are shared by one-shots.
constexpr int OwnChannels = 16;
constexpr int SharedChannels = 16;
constexpr int ChannelCount = OwnChannels + SharedChannels;

// The mix: every sound of the game is mono, so a mono mix keeps each decoded clip at its file's
// size (a stereo one would hold every sample twice) and SDL spreads it over the speakers.
constexpr int MixRate = 44100;
constexpr SDL_AudioFormat MixFormat = AUDIO_S16SYS;
constexpr Uint16 MixBufferFrames = 1024;

// One voice of the mix. Written on the main thread under the device lock, read and advanced by
// SDL's audio thread in the callback.
struct Channel {
    const AudioSamples* Sound = nullptr;  // null: nothing on the channel
    size_t Position = 0;                  // next sample to mix
    int Volume = SDL_MIX_MAXVOLUME;
    bool Loop = false;
    bool Paused = false;
    uint64_t StartedAt = 0;  // the start's sequence number: the lowest is the oldest
};

struct MixerState {
    SDL_AudioDeviceID Device = 0;
    bool Failed = false;  // tried and failed: not tried again (or reported) until Close
    bool StartedAudio = false;
    uint64_t Starts = 0;
    std::array<Channel, ChannelCount> Channels{};
    // Main thread only.
    std::array<bool, OwnChannels> ChannelTaken{};
    // Paused by its own source: stays paused when the whole application resumes.
    std::array<bool, OwnChannels> ChannelHeld{};
};

// Never destroyed: clips and sources held by other statics are released after it at exit.
MixerState& mixer() {
    static auto* state = new MixerState();
    return *state;
}

bool deviceOpen() {
    return mixer().Device != 0;
}

// Every change to the channel table goes through this, so the callback never sees half of one.
template <typename Change>
void withChannels(Change&& change) {
    auto& state = mixer();
    if (state.Device == 0)
        return;
    SDL_LockAudioDevice(state.Device);
    change(state.Channels);
    SDL_UnlockAudioDevice(state.Device);
}

// Mixes as much of one channel's sound as fits into `out`; a sound that ends leaves the channel.
void mixChannel(Channel& channel, Uint8* out, size_t frames) {
    while (frames > 0 && channel.Sound) {
        const auto& samples = *channel.Sound;
        const size_t count = std::min(frames, samples.size() - channel.Position);
        SDL_MixAudioFormat(out, reinterpret_cast<const Uint8*>(samples.data() + channel.Position),
                           MixFormat, Uint32(count * sizeof(int16_t)), channel.Volume);
        out += count * sizeof(int16_t);
        frames -= count;
        channel.Position += count;
        if (channel.Position < samples.size())
            continue;
        channel.Position = 0;
        if (!channel.Loop)
            channel.Sound = nullptr;
    }
}

// SDL's audio thread, with the device locked: the sum of every playing channel, clipped.
void SDLCALL mixAudio(void*, Uint8* stream, int length) {
    SDL_memset(stream, 0, size_t(length));  // S16's silence is zero
    for (auto& channel : mixer().Channels) {
        if (!channel.Paused)
            mixChannel(channel, stream, size_t(length) / sizeof(int16_t));
    }
}

int takeChannel() {
    auto& taken = mixer().ChannelTaken;
    for (int i = 0; i < OwnChannels; ++i) {
        if (!taken[size_t(i)]) {
            taken[size_t(i)] = true;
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
    return static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * SDL_MIX_MAXVOLUME + 0.5f);
}

void startOn(Channel& channel, const AudioSamples* sound, int volume, bool loop) {
    channel.Sound = sound->empty() ? nullptr : sound;  // an empty sound would never advance
    channel.Position = 0;
    channel.Volume = volume;
    channel.Loop = loop;
    channel.Paused = false;
    channel.StartedAt = ++mixer().Starts;
}

// A free shared channel, else the one whose sound started first (it is cut off).
Channel& sharedChannelFor(std::array<Channel, ChannelCount>& channels) {
    const auto shared = channels.begin() + OwnChannels;
    const auto free =
        std::find_if(shared, channels.end(), [](const Channel& c) { return !c.Sound; });
    if (free != channels.end())
        return *free;
    return *std::min_element(shared, channels.end(), [](const Channel& a, const Channel& b) {
        return a.StartedAt < b.StartedAt;
    });
}

bool openDevice() {
    SDL_AudioSpec wanted{};
    wanted.freq = MixRate;
    wanted.format = MixFormat;
    wanted.channels = 1;
    wanted.samples = MixBufferFrames;
    wanted.callback = mixAudio;
    // No changes allowed: SDL converts our format to the device's, so every clip is decoded once
    // to the mix's format and the callback only adds samples.
    mixer().Device = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (mixer().Device == 0)
        return false;
    SDL_PauseAudioDevice(mixer().Device, 0);
    return true;
}

// A WAV file decoded and converted to the mix's format; empty (with the reason in `error`) when
// it cannot be.
AudioSamples decodeWav(const std::string& path, std::string& error) {
    SDL_AudioSpec wav{};
    Uint8* data = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV(path.c_str(), &wav, &data, &length)) {
        error = SDL_GetError();
        return {};
    }
    SDL_AudioCVT convert{};
    if (SDL_BuildAudioCVT(&convert, wav.format, wav.channels, wav.freq, MixFormat, 1, MixRate) <
        0) {
        error = SDL_GetError();
        SDL_FreeWAV(data);
        return {};
    }
    std::vector<Uint8> buffer(size_t(length) * size_t(std::max(convert.len_mult, 1)));
    std::copy(data, data + length, buffer.begin());
    SDL_FreeWAV(data);
    convert.buf = buffer.data();
    convert.len = int(length);
    if (convert.needed && SDL_ConvertAudio(&convert) != 0) {
        error = SDL_GetError();
        return {};
    }
    const size_t bytes = convert.needed ? size_t(convert.len_cvt) : size_t(length);
    AudioSamples samples(bytes / sizeof(int16_t));
    std::copy_n(buffer.data(), samples.size() * sizeof(int16_t),
                reinterpret_cast<Uint8*>(samples.data()));
    return samples;
}

}  // namespace

bool AudioDevice::Open() {
    auto& state = mixer();
    if (state.Device != 0)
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
    if (!openDevice()) {
        // Audio stays started until Close: stopping it joins SDL's device-watch thread (ALSA's
        // sleeps in 100 ms steps), which on a machine without a sound card would hold up the
        // first frame by up to 100 ms. At quit that wait comes after the game is saved.
        Log::Warning(std::string("Cannot open the audio device, sound is off: ") + SDL_GetError());
        return false;
    }
    state.Failed = false;
    return true;
}

void AudioDevice::Close() {
    auto& state = mixer();
    if (state.Device != 0)
        SDL_CloseAudioDevice(state.Device);  // joins the audio thread: the table is ours again
    state.Device = 0;
    state.Channels = {};
    state.Failed = false;  // the next run tries again
    if (state.StartedAudio)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.StartedAudio = false;
}

bool AudioDevice::IsOpen() {
    return deviceOpen();
}

void AudioDevice::PauseAll(bool paused) {
    const auto& held = mixer().ChannelHeld;
    withChannels([&](auto& channels) {
        // Resuming leaves alone a source the game paused itself (paused music).
        for (size_t i = 0; i < channels.size(); ++i)
            channels[i].Paused = paused || (i < held.size() && held[i]);
    });
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::string& path, std::string name) {
    // Checked now so that a missing sound is reported at once, device or not.
    SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb");
    if (!file) {
        Log::Warning("Cannot load sound " + path + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_RWclose(file);
    if (!deviceOpen())
        return Silent(std::move(name));
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name), path));
}

const AudioSamples* AudioClip::Samples() const {
    if (!_undecoded.empty() && deviceOpen()) {
        std::string error;
        _samples = decodeWav(_undecoded, error);
        if (_samples.empty())
            Log::Warning("Cannot load sound " + _undecoded + ": " +
                         (error.empty() ? std::string("no samples") : error));
        _undecoded.clear();
    }
    return _samples.empty() ? nullptr : &_samples;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name) {
    return std::shared_ptr<AudioClip>(new AudioClip(std::move(name)));
}

AudioClip::~AudioClip() {
    // A one-shot may still be sounding on a shared channel: it stops with its samples.
    withChannels([this](auto& channels) {
        for (auto& channel : channels) {
            if (channel.Sound == &_samples)
                channel.Sound = nullptr;
        }
    });
}

float AudioClip::LengthSeconds() const {
    const AudioSamples* samples = Samples();
    return samples ? float(samples->size()) / float(MixRate) : 0.0f;
}

AudioSource::AudioSource() : _channel(takeChannel()) {}

AudioSource::~AudioSource() {
    if (_channel < 0)
        return;
    withChannels([this](auto& channels) { channels[size_t(_channel)].Sound = nullptr; });
    mixer().ChannelTaken[size_t(_channel)] = false;
    holdChannel(_channel, false);
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip != _clip)
        Stop();
    _clip = std::move(clip);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::clamp(volume, 0.0f, 1.0f);
    if (_channel >= 0)
        withChannels(
            [this](auto& channels) { channels[size_t(_channel)].Volume = toMixVolume(_volume); });
}

void AudioSource::Play() {
    ++_playCount;
    _paused = false;
    holdChannel(_channel, false);
    _started = _clip != nullptr;
    if (!deviceOpen() || _channel < 0 || !_clip || !_clip->Samples())
        return;
    withChannels([this](auto& channels) {
        startOn(channels[size_t(_channel)], _clip->Samples(), toMixVolume(_volume), _loop);
    });
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volume) {
    ++_oneShotCount;
    _lastOneShot = clip;
    _lastOneShotVolume = volume;
    if (!deviceOpen() || !clip || !clip->Samples())
        return;
    // The volume goes in with the sound: no first buffer at another level.
    withChannels([&](auto& channels) {
        startOn(sharedChannelFor(channels), clip->Samples(), toMixVolume(volume * _volume), false);
    });
}

void AudioSource::Stop() {
    _started = false;
    _paused = false;
    holdChannel(_channel, false);
    if (_channel >= 0)
        withChannels([this](auto& channels) {
            channels[size_t(_channel)].Sound = nullptr;
            channels[size_t(_channel)].Paused = false;
        });
}

void AudioSource::Pause() {
    _paused = true;
    holdChannel(_channel, true);
    if (_channel >= 0)
        withChannels([this](auto& channels) { channels[size_t(_channel)].Paused = true; });
}

void AudioSource::UnPause() {
    _paused = false;
    holdChannel(_channel, false);
    if (_channel >= 0)
        withChannels([this](auto& channels) { channels[size_t(_channel)].Paused = false; });
}

bool AudioSource::IsPlaying() const {
    if (!_started || _paused)
        return false;
    if (!deviceOpen() || _channel < 0 || !_clip || !_clip->Samples())
        return _started;
    bool sounding = false;
    withChannels([&](auto& channels) { sounding = channels[size_t(_channel)].Sound != nullptr; });
    return sounding;
}

}  // namespace Engine
