#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>  // getpid: one mix file per test process

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/WavFile.h"

using namespace Engine;

namespace {

class AudioDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "dummy", 0);  // silent everywhere, also with a sound card
        ASSERT_TRUE(AudioDevice::Open());
    }
    static void TearDownTestSuite() { AudioDevice::Close(); }
    void SetUp() override { ::AudioTest::WriteTone((dir / "tone.wav").string()); }
    Testing::TempDir _scratch{"tolvanis-audio"};
    std::filesystem::path dir = _scratch.Dir();
};

TEST_F(AudioDeviceTest, ClipsLoadFromWavFilesAndMissingFilesAreReported) {
    auto clip = AudioClip::Load((dir / "tone.wav").string(), "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Name(), "tone");
    EXPECT_NE(clip->Samples(), nullptr);
    EXPECT_NEAR(clip->LengthSeconds(), 0.2f, 0.02f);

    LogCapture log;
    EXPECT_EQ(AudioClip::Load((dir / "nothing.wav").string(), "nothing"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "nothing.wav"));
}

// Clips are decoded when first played, not when loaded: the start loads every clip of the game.
TEST_F(AudioDeviceTest, ClipsDecodeWhenFirstPlayedAndADamagedOneStaysSilentWithOneWarning) {
    auto clip = AudioClip::Load((dir / "tone.wav").string(), "tone");
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->Decoded());
    AudioSource shared;
    shared.PlayOneShot(clip, 1.0f);
    EXPECT_TRUE(clip->Decoded());
    EXPECT_NE(clip->Samples(), nullptr);

    Testing::WriteFile((dir / "damaged.wav").string(), "RIFF, but not a sound");
    auto damaged = AudioClip::Load((dir / "damaged.wav").string(), "damaged");
    ASSERT_NE(damaged, nullptr);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        shared.PlayOneShot(damaged, 1.0f);  // nothing is heard and nothing fails
    EXPECT_TRUE(damaged->Decoded());
    EXPECT_EQ(damaged->Samples(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "damaged.wav"));
}

TEST_F(AudioDeviceTest, SourcePlaysItsClipAndRestartsOnPlay) {
    auto clip = AudioClip::Load((dir / "tone.wav").string(), "tone");
    AudioSource source;
    EXPECT_FALSE(source.IsPlaying());
    source.SetClip(clip);
    source.SetVolume(0.7f);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    source.Play();  // cut off and started again
    EXPECT_EQ(source.PlayCount(), 2u);
    EXPECT_TRUE(source.IsPlaying());
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    source.UnPause();
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_FLOAT_EQ(source.Volume(), 0.7f);
}

TEST_F(AudioDeviceTest, OneShotsOverlapWithoutTouchingTheSourceClip) {
    auto clip = AudioClip::Load((dir / "tone.wav").string(), "tone");
    AudioSource shared;
    for (int i = 0; i < 40; ++i)
        shared.PlayOneShot(clip, 0.5f);  // more than there are voices
    EXPECT_EQ(shared.OneShotCount(), 40u);
    EXPECT_EQ(shared.LastOneShotClip(), clip);
    EXPECT_FLOAT_EQ(shared.LastOneShotVolume(), 0.5f);
    EXPECT_EQ(shared.Clip(), nullptr);
    shared.PlayOneShot(nullptr, 1.0f);  // a missing clip plays nothing and does not fail
}

// SDL's disk driver writes the mix to a file at about a real device's pace: the file holds what
// a player would hear, sample for sample.
class MixTest : public ::testing::Test {
protected:
    static std::filesystem::path output() {
        return std::filesystem::temp_directory_path() /
               ("tolvanis-mix-" + std::to_string(getpid()) + ".raw");
    }
    static void SetUpTestSuite() {
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output().c_str(), 1);
        ASSERT_TRUE(AudioDevice::Open());
    }
    static void TearDownTestSuite() {
        AudioDevice::Close();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::filesystem::remove(output());
    }

    // A clip of `seconds` at one level; it stops sounding when the returned pointer goes.
    AudioClipPtr level(int16_t value, float seconds = 3.0f) {
        const auto path = dir / ("level" + std::to_string(++_clips) + ".wav");
        ::AudioTest::WriteLevel(path.string(), value, seconds);
        return AudioClip::Load(path.string(), path.stem().string());
    }

    // Samples mixed after every change made so far. The file lags the mix by the driver's write
    // buffer and the buffer mixed before the last change: those are skipped.
    std::vector<int16_t> heardNow() {
        constexpr size_t BufferBytes = 1024 * sizeof(int16_t), Skip = 6, Window = 4;
        const auto mark = std::filesystem::file_size(output());
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::filesystem::file_size(output()) < mark + (Skip + Window) * BufferBytes &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::vector<int16_t> samples(Window * BufferBytes / sizeof(int16_t));
        std::ifstream in(output(), std::ios::binary);
        in.seekg(std::streamoff(mark + Skip * BufferBytes));
        in.read(reinterpret_cast<char*>(samples.data()), std::streamsize(Window * BufferBytes));
        samples.resize(size_t(in.gcount()) / sizeof(int16_t));
        return samples;
    }

    // Every sample heard now is `expected` (the level tells which sounds are in the mix).
    void expectHeard(int expected, const std::string& when) {
        const auto samples = heardNow();
        ASSERT_EQ(samples.size(), 4096u) << when << ": the mix stopped";
        const auto other =
            std::find_if(samples.begin(), samples.end(), [&](int16_t s) { return s != expected; });
        EXPECT_EQ(other, samples.end())
            << when << ": sample " << (other - samples.begin()) << " is "
            << (other == samples.end() ? 0 : *other) << ", not " << expected;
    }

    Testing::TempDir _scratch{"tolvanis-mix"};
    std::filesystem::path dir = _scratch.Dir();
    int _clips = 0;
};

TEST_F(MixTest, OverlappingOneShotsAreSummedAndClipped) {
    struct Case {
        int16_t First, Second;
        int Heard;
    };
    for (const Case& c : {Case{3000, 2000, 5000}, Case{-1500, 500, -1000},
                          Case{20000, 20000, 32767}, Case{-20000, -20000, -32768}}) {
        AudioSource shared;
        auto first = level(c.First), second = level(c.Second);
        shared.PlayOneShot(first, 1.0f);
        shared.PlayOneShot(second, 1.0f);
        expectHeard(c.Heard, std::to_string(c.First) + " + " + std::to_string(c.Second));
    }  // the clips go, and their sounds with them
    expectHeard(0, "after every clip went");
}

TEST_F(MixTest, VolumesScaleTheSamples) {
    auto loop = level(8000), shot = level(8000);
    AudioSource source;
    source.SetClip(loop);
    source.SetLoop(true);
    source.SetVolume(0.5f);  // before it starts
    source.Play();
    expectHeard(4000, "source at 0.5");
    source.SetVolume(0.25f);  // while it plays
    expectHeard(2000, "source at 0.25");
    source.PlayOneShot(shot, 0.5f);  // the one-shot's volume times the source's
    expectHeard(2000 + 1000, "with a one-shot at 0.5 of it");
}

TEST_F(MixTest, WithEverySharedChannelBusyTheOldestOneShotIsCut) {
    AudioSource shared;
    auto oldest = level(1000), other = level(100);
    shared.PlayOneShot(oldest, 1.0f);
    for (int i = 0; i < 15; ++i)
        shared.PlayOneShot(other, 1.0f);
    expectHeard(1000 + 15 * 100, "16 one-shots");
    shared.PlayOneShot(other, 1.0f);
    expectHeard(16 * 100, "a 17th in the oldest one's place");
}

TEST_F(MixTest, APausedSourceFallsSilentAndResumesWhereTheGameLeftIt) {
    auto musicClip = level(500), effectClip = level(3000);
    AudioSource music, effect;
    for (auto [source, clip] : {std::pair{&music, musicClip}, std::pair{&effect, effectClip}}) {
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play();
    }
    expectHeard(3500, "both playing");
    music.Pause();
    expectHeard(3000, "music paused by the game");
    AudioDevice::PauseAll(true);
    expectHeard(0, "application paused");
    AudioDevice::PauseAll(false);
    expectHeard(3000, "application resumed: the music stays paused");
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());
    music.UnPause();
    expectHeard(3500, "music resumed");
    // Playing again forgets the pause: a later application resume is not held back by it.
    music.Pause();
    music.Play();
    AudioDevice::PauseAll(true);
    AudioDevice::PauseAll(false);
    expectHeard(3500, "after a pause, a play and an application pause");
    effect.Stop();
    expectHeard(500, "effect stopped");
}

TEST_F(MixTest, IsPlayingTurnsFalseWhenTheSoundEnds) {
    auto clip = level(700, 0.1f);
    AudioSource source;
    source.SetClip(clip);
    source.Play();
    EXPECT_TRUE(source.IsPlaying());
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source.IsPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(source.IsPlaying());
    expectHeard(0, "after its end");
}

TEST(SilentAudio, SourcesKeepTheirStateWithoutADevice) {
    ASSERT_FALSE(AudioDevice::IsOpen());
    auto clip = AudioClip::Silent("quiet");
    AudioSource source;
    source.SetClip(clip);
    source.Play();
    EXPECT_EQ(source.PlayCount(), 1u);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
}

// SDL's disk driver writing into a folder: an audio driver that starts but opens no device, as
// ALSA does on a machine without a sound card.
TEST(SilentAudio, AFailedOpenKeepsAudioStartedUntilCloseAndIsTriedOnceARun) {
    Testing::TempDir folder{"tolvanis-no-device"};
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", folder.Dir().string().c_str(), 1);
    {
        LogCapture log;
        EXPECT_FALSE(AudioDevice::Open());
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "sound is off"));
        // Stopping audio here would wait for SDL's device-watch thread.
        EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    }
    {
        LogCapture log;
        EXPECT_FALSE(AudioDevice::Open());
        EXPECT_FALSE(log.Contains(LogLevel::Warning, "sound is off"));
    }
    AudioDevice::Close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(AudioDevice::Open());  // a new run tries again
    AudioDevice::Close();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

}  // namespace
