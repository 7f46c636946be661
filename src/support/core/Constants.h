#pragma once
// Compile-time configuration of the whole game, in the groups the rest of the code names:
// Constants::GameplayConfig::Rows, Constants::PlayerPrefKeys::SessionCount, ...
// Texts are plain C strings so they pass straight to std::string parameters (preference keys,
// resource names) and compare as text through std::string_view.
#include <array>
#include <cstdint>

namespace Constants {

namespace GameplayConfig {
inline constexpr int Rows = 8;
inline constexpr int Columns = 8;
// Bonus on top of 10 points per line, indexed by the number of lines cleared (clamped to 6).
inline constexpr std::array<int, 7> ScoreForCombos = {0, 0, 10, 30, 60, 150, 240};
// Depth at which a dragged block sits in front of the board camera.
inline constexpr float DraggableBlock_DraggingZ = 33.0f;
// Distance between neighbouring cell centres inside a block, in block-local units.
inline constexpr float CellDistanceX = 1.01f;
inline constexpr float CellDistanceY = 1.01f;
// Local scale (x, y, z) of a block resting in the tray.
inline constexpr std::array<float, 3> LocalScaleInSheft = {0.5f, 0.5f, 0.5f};
}  // namespace GameplayConfig

// Draw order of the play screen's layers; lower values are drawn first.
namespace SortingOrder {
inline constexpr int GameplayBackground = -100;
inline constexpr int GameplayBoard = -80;
inline constexpr int BoardDefault = -79;
inline constexpr int GameplayBoardShadow = -71;
inline constexpr int GameplayBoardCell = -70;
inline constexpr int HighlightShadow = -69;
inline constexpr int HighlightCell = -68;
inline constexpr int GameplayDraggableBlock = -43;
inline constexpr int GameplayUIMiddleLayer = 20;
inline constexpr int TutorialShadow = 30;
inline constexpr int BoardTutorial = 38;
inline constexpr int TutorialBlock = 40;
inline constexpr int GameplayBoardCellTutorial = 40;
inline constexpr int TutorialHighlight = 41;
inline constexpr int TutorialDraggableBlock = 43;
inline constexpr int GameplayEffect = 50;
inline constexpr int GameplayUITopLayer = 60;
}  // namespace SortingOrder

// Names of the preference-store keys that have a constant. The typed list of every key, with its
// type, default and flush rule, is support/core/PreferenceKeys.h.
namespace PlayerPrefKeys {
inline constexpr const char* IsEnableSound = "is_enable_sound";
inline constexpr const char* IsEnableMusic = "is_enable_music";
inline constexpr const char* SessionCount = "session_flag";
inline constexpr const char* GameCount = "completed_game_count";
inline constexpr const char* LastTimeAskNoti = "last_time_ask_noti_permission";
inline constexpr const char* HaveNotiPermission = "did_user_approve_notification";
inline constexpr const char* NotiCurrentScore = "noti_current_score";
inline constexpr const char* NotfiBestScore = "noti_best_score";
inline constexpr const char* NotiLifetimeScore = "noti_lifetime_score";
inline constexpr const char* SessionStartDate = "SessionStartKey";
inline constexpr const char* CurrentSessionTime = "CurrentSessionTime";
}  // namespace PlayerPrefKeys

namespace AudioIds::Sound {
inline constexpr const char* ButtonClick = "sound_click";
inline constexpr const char* BlockPlaced = "sound_block_placed";
inline constexpr const char* BlockMissed = "sound_block_missed";
inline constexpr const char* SpawnBlock = "sound_block_spawned";
inline constexpr const char* Popup = "sound_popup";
inline constexpr const char* NewGame = "sound_new_game";
inline constexpr const char* GameOver = "sound_lose";
inline constexpr const char* TutorialCompleted = "sound_completed";
inline constexpr const char* BestScore = "sound_best_score";
// Prefix: followed by the number of lines cleared in decimal ("sound_clear_3").
inline constexpr const char* Combo = "sound_clear_";
}  // namespace AudioIds::Sound

namespace TextKeys {
namespace Restart {
inline constexpr const char* Title = "restart_title";
inline constexpr const char* Message = "restart_message";
inline constexpr const char* No = "no_button";
}  // namespace Restart
namespace RequestNotification {
inline constexpr const char* Title = "request_notfication_title";
inline constexpr const char* Message = "request_notfication_message";
inline constexpr const char* No = "not_now_button";
}  // namespace RequestNotification
inline constexpr const char* Yes = "yes_button";
// Compliment picture keys by lines cleared; the picture is "Texts/" + key.
namespace ComboAnimation {
inline constexpr std::array<const char*, 2> Combo3Animations = {"great", "cool"};
inline constexpr std::array<const char*, 2> Combo4Animations = {"amazing", "awesome"};
inline constexpr std::array<const char*, 1> Combo5Animations = {"fantastic"};
inline constexpr std::array<const char*, 1> Combo6Animations = {"incredible"};
}  // namespace ComboAnimation
}  // namespace TextKeys

// Record file names; each begins with a slash and is appended, with no further separator, to the
// persistent data directory path.
namespace FilePaths {
inline constexpr const char* Profile = "/bad1e";
inline constexpr const char* DataGame = "/pa12ada";
inline constexpr const char* Tracking = "/sda13";
inline constexpr const char* Statistics = "/st47a5";
}  // namespace FilePaths

// Scene names; each is also the screen's SceneName.
namespace Scenes {
inline constexpr const char* Entrance = "Bootstrap";
inline constexpr const char* Loading = "Shield";
inline constexpr const char* Gameplay = "Gameplay";
inline constexpr const char* Rating = "DialogRate";
inline constexpr const char* YesNo = "DialogConfirm";
inline constexpr const char* GameOver = "Gameover";  // a panel of the play screen; analytics name
inline constexpr const char* Restart = "Restart";    // the restart question; analytics name
}  // namespace Scenes

namespace DefaultConfig {
// The store page is this prefix followed by the application identifier; opening it needs the
// engine, so the operation itself lives with the rating popup.
inline constexpr const char* StoreLinkPrefix = "market://details?id=";
inline constexpr const char* NOTIFICATION_CHANNEL_ID = "Tolvanis";
inline constexpr const char* NOTIFICATION_CHANNEL_NAME = "Tolvanis";
inline constexpr const char* NOTIFICATION_CHANNEL_DESCRIPTION = "Tips to get higher score";
}  // namespace DefaultConfig

}  // namespace Constants
