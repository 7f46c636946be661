#pragma once
// Sound through SDL's own audio device: clips loaded from WAV files, sources that play them. One
// mono 44.1 kHz 16-bit mix of 32 channels (16 owned by sources, 16 shared by one-shots) is summed
// in SDL's audio callback; clips are converted to that format once, when first played. Without an
// audio device (no sound card, or SDL_AUDIODRIVER=dummy) everything still works and keeps its
// state; only nothing is heard. Main thread only (the callback sees changes under the device lock).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// A decoded sound in the mix's format: mono signed 16-bit samples at 44.1 kHz.
using AudioSamples = std::vector<int16_t>;

class AudioDevice {
public:
    // Opens the audio device (a mono 44.1 kHz mix); logs a warning and stays silent when it cannot.
    // A failed open is not tried again until Close.
    static bool Open();
    static void Close();
    static bool IsOpen();
    // Pauses or resumes every playing sound (application pause).
    static void PauseAll(bool paused);
};

class AudioClip {
public:
    // A clip of a WAV file; null, with a warning, when the file cannot be opened. The
    // sound is decoded when first played or measured, so a start that loads every clip pays only
    // for those it plays (a file that then fails to decode gives one warning and stays silent).
    // With no audio device the clip is still made (silent), so look-ups behave the same
    // everywhere.
    static std::shared_ptr<AudioClip> Load(const std::string& path, std::string name);
    // A silent clip, for tests and missing devices.
    static std::shared_ptr<AudioClip> Silent(std::string name);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return _name; }
    // The decoded sound, decoded at the first call; null when silent.
    const AudioSamples* Samples() const;
    float LengthSeconds() const;
    // False until the sound has been decoded (or found undecodable).
    bool Decoded() const { return _undecoded.empty(); }

private:
    explicit AudioClip(std::string name, std::string undecoded = {})
        : _name(std::move(name)), _undecoded(std::move(undecoded)) {}
    mutable AudioSamples _samples;
    std::string _name;
    mutable std::string _undecoded;  // the file still to decode
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// One voice. `Play` plays the source's own clip on its own channel, cutting off what it was
// playing; `PlayOneShot` plays any clip on a free shared channel, so one-shots overlap.
class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    const AudioClipPtr& Clip() const { return _clip; }
    void SetClip(AudioClipPtr clip);
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }

    void Play();
    void PlayOneShot(const AudioClipPtr& clip, float volume);
    void Stop();
    void Pause();
    void UnPause();
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }

    // What was asked of the source, kept also without a device: tests read these.
    uint64_t PlayCount() const { return _playCount; }
    uint64_t OneShotCount() const { return _oneShotCount; }
    float LastOneShotVolume() const { return _lastOneShotVolume; }
    const AudioClipPtr& LastOneShotClip() const { return _lastOneShot; }

private:
    int _channel;
    AudioClipPtr _clip;
    AudioClipPtr _lastOneShot;
    float _volume = 1.0f;
    float _lastOneShotVolume = 0.0f;
    bool _loop = false;
    bool _paused = false;
    bool _started = false;
    uint64_t _playCount = 0;
    uint64_t _oneShotCount = 0;
};

}  // namespace Engine
