/*
 * Exercises the audio player with silent clips and an in-memory preference store. A player is
 * given a table of clips with identifiers, reads its sound and music switches in Init, and then
 * plays through three kinds of source: one for one-shots, a numbered set for regular sounds and
 * one for music. The tests look at play counts, clips and volumes on those sources rather than at
 * audible output. Nothing plays before Init, so the tests call it first unless they check that
 * very state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>  // getpid: one scratch folder per test process

#include "common/TempDir.h"
#include "platform/core/Log.h"
#include "platform/core/PreferenceStore.h"
#include "platform/engine/audio/WavFile.h"
#include "platform/engine/core/objects/World.h"
#include "platform/engine/render/Resources.h"
#include "support/core/Constants.h"
#include "support/ui/AudioPlayer.h"

using namespace Engine;
namespace Sound = Constants::AudioIds::Sound;

namespace {

class AudioPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { world.MakeCurrent(); }
    AudioPlayer& MakePlayer(int sources = 3) {
        // Two entries share the ButtonClick identifier on purpose. The clip names differ, so a
        // test can tell which entry a lookup found.
        std::vector<AudioPlayer::AudioClipData> table = {
            {AudioClip::Silent("click"), Sound::ButtonClick},
            {AudioClip::Silent("placed"), Sound::BlockPlaced},
            {AudioClip::Silent("clear 1"), "sound_clear_1"},
            {AudioClip::Silent("second click"), Sound::ButtonClick},  // the first entry wins
        };
        return world.CreateObject("Audio").AddComponent<AudioPlayer>(prefs, table, sources);
    }
    World world;
    MemoryPreferenceStore prefs;
};

TEST_F(AudioPlayerTest, NothingPlaysBeforeInitAndInitReadsAndWritesBothPreferences) {
    AudioPlayer& player = MakePlayer();
    EXPECT_EQ(AudioPlayer::Instance(), &player);
    // The switch is off until Init has read the preferences, although its stored default is on.
    // This is what keeps the early PlaySound call silent.
    EXPECT_FALSE(player.IsEnableSound());
    player.PlaySound(Sound::ButtonClick, 1);
    EXPECT_EQ(player.SoundSource().OneShotCount(), 0u);

    // Stored ahead of Init, so that Init has a value to read that differs from the default.
    prefs.SetInt("is_enable_music", 0);
    player.Init({Sound::BlockPlaced});
    EXPECT_TRUE(player.IsEnableSound());  // default on
    EXPECT_FALSE(player.IsEnableMusic());
    // The fallback -1 is neither on nor off, so reading 1 proves that Init wrote the entry, which
    // was not there before.
    EXPECT_EQ(prefs.GetInt("is_enable_sound", -1), 1);  // written back through the setters
    EXPECT_EQ(prefs.GetInt("is_enable_music", -1), 0);
    EXPECT_EQ(player.RegularAudioIds(), std::vector<std::string>{Sound::BlockPlaced});
}

TEST_F(AudioPlayerTest, StoredSwitchesReadAsOnWhenAboveZeroAndAreWrittenBackAsOneOrZero) {
    struct Case {
        int stored;
        bool on;
    };
    // Above zero is the rule, not unequal to zero: 7 counts as on and is stored back as 1, while
    // -3 counts as off and is stored back as 0.
    for (const Case& c : {Case{1, true}, Case{7, true}, Case{0, false}, Case{-3, false}}) {
        MemoryPreferenceStore store;
        store.SetInt("is_enable_sound", c.stored);
        store.SetInt("is_enable_music", c.stored);
        // Each case gets its own store and a player that is built directly, outside the world and
        // with an empty clip table, because only the switches matter here.
        AudioPlayer player(store, {});
        player.Init({});
        EXPECT_EQ(player.IsEnableSound(), c.on) << c.stored;
        EXPECT_EQ(player.IsEnableMusic(), c.on) << c.stored;
        EXPECT_EQ(store.GetInt("is_enable_sound", -9), c.on ? 1 : 0) << c.stored;
        EXPECT_EQ(store.GetInt("is_enable_music", -9), c.on ? 1 : 0) << c.stored;
    }
}

TEST_F(AudioPlayerTest, SoundsPlayByIdentifierAndUnknownOnesPlayNothing) {
    AudioPlayer& player = MakePlayer();
    player.Init({});
    player.PlaySound(Sound::ButtonClick, 0.5f);
    EXPECT_EQ(player.SoundSource().OneShotCount(), 1u);
    EXPECT_EQ(player.SoundSource().LastOneShotClip()->Name(), "click");
    EXPECT_FLOAT_EQ(player.SoundSource().LastOneShotVolume(), 0.5f);
    player.PlaySound("sound_clear_7", 1);  // no clip for seven lines
    player.PlaySound("SOUND_CLICK", 1);    // identifiers are case-sensitive
    // The count is still 1 from the click, so neither of the two unknown identifiers reached the
    // source.
    EXPECT_EQ(player.SoundSource().OneShotCount(), 1u);
    // A missing identifier is allowed and finds no clip.
    EXPECT_EQ(player.findAudioClipById(std::nullopt), nullptr);
    EXPECT_EQ(player.findAudioClipById(std::string("sound_clear_1"))->Name(), "clear 1");
}

TEST_F(AudioPlayerTest, RegularSourcesRestartAndKeepTheFirstVolume) {
    AudioPlayer& player = MakePlayer();
    player.Init({Sound::BlockPlaced});
    player.PlayRegularSound(Sound::BlockPlaced, 0.7f, 1);
    // Playing the clip that the source already holds starts it again, which brings the play count
    // to 2.
    player.PlayRegularSound(Sound::BlockPlaced, 0.7f, 1);
    const AudioSource& source = player.RegularSource(1);
    EXPECT_EQ(source.PlayCount(), 2u);
    EXPECT_EQ(source.Clip()->Name(), "placed");
    // The volume is set when the source changes its clip. The clip is the same here, so 0.7 stays
    // and the 0.3 of this call has no effect.
    player.PlayRegularSound(Sound::BlockPlaced, 0.3f, 1);
    EXPECT_FLOAT_EQ(source.Volume(), 0.7f);
    player.PlayRegularSound("sound_clear_1", 0.3f, 1);  // another clip takes the new volume
    EXPECT_FLOAT_EQ(source.Volume(), 0.3f);
    // Index 1 was used throughout; its neighbour must not have been touched.
    EXPECT_EQ(player.RegularSource(0).PlayCount(), 0u);
}

TEST_F(AudioPlayerTest, ABadSourceIndexLogsAndSkipsUnlessSoundIsOff) {
    AudioPlayer& player = MakePlayer(3);
    player.Init({});
    LogCapture log;
    // With three sources the valid indexes are 0 to 2, so 5 lies above the range and -1 below it.
    // Each call logs one error.
    player.PlayRegularSound(Sound::BlockPlaced, 1, 5);
    player.PlayRegularSound(Sound::BlockPlaced, 1, -1);
    EXPECT_EQ(log.Count(LogLevel::Error), 2u);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Out of index! Invalid audio source index -- Skip sfx: "
                             "sound_block_placed"));
    // A bad index must not be redirected to some other source, so the whole set is checked.
    for (int i = 0; i < player.RegularSourceCount(); ++i) {
        EXPECT_EQ(player.RegularSource(i).PlayCount(), 0u);
    }
    log.Clear();
    player.SetIsEnableSound(false);
    // The sound switch is tested before the index. With sound off, even the bad index 5 passes
    // without an error.
    player.PlayRegularSound(Sound::BlockPlaced, 1, 5);
    player.PlayRegularSound(Sound::BlockPlaced, 1, 1);
    player.PlaySound(Sound::ButtonClick, 1);
    EXPECT_TRUE(log.Entries().empty());
    EXPECT_EQ(player.RegularSource(1).PlayCount(), 0u);
    EXPECT_EQ(player.SoundSource().OneShotCount(), 0u);
}

TEST_F(AudioPlayerTest, PreferencesSurviveARestart) {
    AudioPlayer& first = MakePlayer();
    first.Init({});
    first.SetIsEnableSound(false);
    first.SetIsEnableMusic(false);
    // The first player has to be gone before the second is made, since a player created beside a
    // living one removes itself. The store belongs to the fixture and outlives this change, as
    // saved preferences would.
    world.DestroyImmediate(first.GetGameObject());
    AudioPlayer& second = MakePlayer();
    second.Init({});
    EXPECT_FALSE(second.IsEnableSound());
    EXPECT_FALSE(second.IsEnableMusic());
}

TEST_F(AudioPlayerTest, MusicRemembersItsTrackAndOnlyPlaysWhenMusicIsOn) {
    AudioPlayer& player = MakePlayer();
    player.Init({});
    // Music is looked up by identifier in the same clip table as the sounds, so the click clip can
    // serve as a track.
    player.PlayBackgroundMusic(Sound::ButtonClick);
    EXPECT_EQ(player.CurrentMusicId(), std::optional<std::string>(Sound::ButtonClick));
    EXPECT_TRUE(player.MusicSource().IsPlaying());
    EXPECT_TRUE(player.MusicSource().Loop());
    player.PauseMusicBg();
    EXPECT_FALSE(player.MusicSource().IsPlaying());
    player.ResumeMusicBg();
    EXPECT_TRUE(player.MusicSource().IsPlaying());
    // Stopping forgets the track as well as silencing it, whereas a paused track can be resumed.
    player.StopBackgroundMusic();
    EXPECT_FALSE(player.CurrentMusicId());
    EXPECT_FALSE(player.MusicSource().IsPlaying());

    player.SetIsEnableMusic(false);
    // With music off the request is still recorded as the current track, but the source is not
    // started.
    player.PlayBackgroundMusic(Sound::ButtonClick);
    EXPECT_TRUE(player.CurrentMusicId());  // remembered, not played
    EXPECT_FALSE(player.MusicSource().IsPlaying());
}

TEST_F(AudioPlayerTest, ASecondPlayerRemovesItself) {
    AudioPlayer& first = MakePlayer();
    AudioPlayer& second = MakePlayer();
    EXPECT_EQ(AudioPlayer::Instance(), &first);
    // The second object is marked for destruction but not yet removed, so its reference can still
    // be read here.
    EXPECT_TRUE(second.GetGameObject().IsDestroying());
    // The player that stays is moved to the persistent scene.
    EXPECT_EQ(first.GetGameObject().SceneName(), World::PersistentSceneName);
}

TEST_F(AudioPlayerTest, TheClipTableComesFromTheSoundFolder) {
    const std::string previous = Resources::Root();
    const Testing::TempDir scratch("tolvanis-sounds");
    const std::filesystem::path root = scratch.Dir();
    std::filesystem::create_directories(root / "Sounds");
    AudioTest::WriteTone((root / "Sounds/sound_click.wav").string());
    // Written after sound_click.wav but expected first in the table: entries are ordered by name,
    // and "sound_cle" sorts before "sound_cli". The identifier is the file name without its
    // extension.
    AudioTest::WriteTone((root / "Sounds/sound_clear_2.wav").string());
    Resources::SetRoot(root.string());
    const auto table = AudioPlayer::LoadClipTable();
    ASSERT_EQ(table.size(), 2u);
    EXPECT_EQ(table[0].AudioId, "sound_clear_2");
    EXPECT_EQ(table[1].AudioId, "sound_click");
    EXPECT_FALSE(table[0].AudioClip->Decoded()) << "decoded when first played, not at start";

    // A root without a sound folder gives an empty table and a warning, not a failure.
    Resources::SetRoot((root / "nowhere").string());
    LogCapture log;
    EXPECT_TRUE(AudioPlayer::LoadClipTable().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "No sound folder"));
    // The root is static, so the later tests need the old one back.
    Resources::SetRoot(previous);
}

}  // namespace
