#pragma once
// Sound through SDL_mixer: clips loaded from WAV files, sources that play them. Without an audio
// device (no sound card, or SDL_AUDIODRIVER=dummy) everything still works and keeps its state;
// only nothing is heard. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace Engine {

class AudioDevice {
public:
    // Opens the mixer (44.1 kHz stereo); logs a warning and stays silent when it cannot.
    static bool Open();
    static void Close();
    static bool IsOpen();
    // Pauses or resumes every playing sound (application pause).
    static void PauseAll(bool paused);
};

class AudioClip {
public:
    // A clip of a WAV (or OGG) file; null, with a warning, when the file cannot be opened. The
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
    Mix_Chunk* Chunk() const;
    float LengthSeconds() const;
    // False until the sound has been decoded (or found undecodable).
    bool Decoded() const { return _undecoded.empty(); }

private:
    AudioClip(Mix_Chunk* chunk, std::string name, std::string undecoded = {})
        : _chunk(chunk), _name(std::move(name)), _undecoded(std::move(undecoded)) {}
    mutable Mix_Chunk* _chunk;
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
