#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>  // getpid: one scratch folder per test process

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
    EXPECT_NE(clip->Chunk(), nullptr);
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
    EXPECT_NE(clip->Chunk(), nullptr);

    Testing::WriteFile((dir / "damaged.wav").string(), "RIFF, but not a sound");
    auto damaged = AudioClip::Load((dir / "damaged.wav").string(), "damaged");
    ASSERT_NE(damaged, nullptr);
    LogCapture log;
    for (int i = 0; i < 3; ++i)
        shared.PlayOneShot(damaged, 1.0f);  // nothing is heard and nothing fails
    EXPECT_TRUE(damaged->Decoded());
    EXPECT_EQ(damaged->Chunk(), nullptr);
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

TEST_F(AudioDeviceTest, ResumingTheApplicationLeavesASourcePausedByTheGamePaused) {
    Mix_HaltChannel(-1);  // nothing left over from earlier tests
    auto clip = AudioClip::Load((dir / "tone.wav").string(), "tone");
    AudioSource music, effect;
    for (AudioSource* source : {&music, &effect}) {
        source->SetClip(clip);
        source->SetLoop(true);
        source->Play();
    }
    music.Pause();
    ASSERT_EQ(Mix_Paused(-1), 1);
    AudioDevice::PauseAll(true);
    EXPECT_EQ(Mix_Paused(-1), 2);
    AudioDevice::PauseAll(false);
    EXPECT_EQ(Mix_Paused(-1), 1);  // the effect plays on, the music stays paused
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_FALSE(music.IsPlaying());
    music.UnPause();
    EXPECT_EQ(Mix_Paused(-1), 0);
    // Stopping forgets the pause: a later application resume is not held back by it.
    music.Pause();
    music.Play();
    AudioDevice::PauseAll(true);
    AudioDevice::PauseAll(false);
    EXPECT_EQ(Mix_Paused(-1), 0);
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
