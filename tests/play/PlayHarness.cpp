/*
 * Boots the game through the test driver, steps frames until a game is being played, then drives
 * it with pointer events and prepared records. The constructor looks up the play screen and keeps
 * a pointer to it. Loading, slot lookup and dragging go through that pointer unchecked, so a test
 * has to confirm Booted() first. Press and Move run a frame after their event while Release runs
 * none, which leaves the caller to decide when the release takes effect.
 */
#include "PlayHarness.h"

#include <cmath>
#include <cstdlib>

#include "persistence/GameProfiles.h"
#include "platform/engine/core/runtime/Time.h"
#include "platform/storage/FilePreferenceStore.h"
#include "play/DropRules.h"
#include "screens/Bootstrap.h"
#include "screens/framework/SceneManager.h"
#include "support/core/Constants.h"

namespace PlayTest {
namespace {

// Every sound the play screen asks for, as silent clips: the player records what was played.
std::vector<AudioPlayer::AudioClipData> silentClips() {
    namespace S = Constants::AudioIds::Sound;
    std::vector<std::string> ids = {
        S::ButtonClick, S::BlockPlaced, S::BlockMissed,       S::SpawnBlock, S::Popup,
        S::NewGame,     S::GameOver,    S::TutorialCompleted, S::BestScore};
    // Suffixes 0 to 6 are appended to the combo id, giving seven clips.
    for (int i = 0; i <= 6; ++i)
        ids.push_back(std::string(S::Combo) + std::to_string(i));
    std::vector<AudioPlayer::AudioClipData> clips;
    for (const auto& id : ids)
        clips.push_back({Engine::AudioClip::Silent(id), id});
    return clips;
}

App::TestDriverOptions driverOptions(const HarnessOptions& options) {
    App::TestDriverOptions o;
    o.StartScene = Constants::Scenes::Entrance;
    o.Seed = options.Seed;
    o.DataDir = options.DataDir;
    o.Width = options.WindowWidth;
    o.Height = options.WindowHeight;
    o.AnalyticsLog = options.AnalyticsLog;
    return o;
}

// Started: the tray is filled (or the tutorial runs) and the game is being played.
bool started(const Gameplay* play) {
    // The null checks come first because the play screen, or its tray controller, may not exist
    // yet during the early frames. In the tutorial the tray test is skipped.
    return play && play->_dragableBlockController &&
           (play->_isTutorial || !play->_dragableBlockController->NeedSpawnNewBlock()) &&
           play->State() == Gameplay::GameState::Playing;
}

}  // namespace

Harness::Harness(HarnessOptions options)
    : _driver(std::make_unique<App::TestDriver>(driverOptions(options))) {
    // Returning here leaves _play null, so Booted() reports false.
    if (!_driver->Booted())
        return;
    // Made before start-up builds the real one, which then stays away.
    Engine::GameObject& audio = World().CreateObject("AudioPlayer");
    // Start-up replaces scenes, and without this the object would go with the scene it was made
    // in.
    World().DontDestroyOnLoad(audio);
    audio.AddComponent<AudioPlayer>(Engine::Storage::Preferences(), silentClips())
        .SetIsEnableSound(true);
    // Everyone but a first-time player has passed the tutorial once the records are read.
    if (!options.FirstTimePlayer)
        Scenes::Bootstrap::AddAfterInitStep([] {
            auto* profile = Profile::GameProfiles::ProfileService();
            if (profile && !profile->HasPlayTutorial())
                profile->PassTutorial();
        });
    // The screen is looked up afresh after each frame, as it appears only partway through
    // start-up. If 600 frames pass without a started game, _play stays null.
    for (int i = 0; i < 600 && !_play; ++i) {
        Frames(1);
        auto* play = World().FindObjectOfType<Gameplay>();
        if (started(play))
            _play = play;
    }
    Seconds(options.SettleSeconds);
}

Harness::~Harness() = default;

void Harness::Frames(int count) {
    _driver->Frames(count);
}

void Harness::Resize(int width, int height) {
    // The unchecked cast relies on the driver running the headless backend.
    static_cast<Engine::HeadlessBackend&>(Runtime().GetBackend()).Resize(width, height);
    Frames(1);
}

void Harness::Seconds(double seconds) {
    const double end = Now() + seconds;
    // Whole frames run, so the wait can overshoot: with 1/60 s frames, 0.12 s takes 8 of them. The
    // small tolerance keeps rounding in the clock from adding an extra frame.
    while (Now() < end - 1e-9)
        Frames(1);
}

double Harness::Now() const {
    return Engine::Time::GameTime();
}

ZUserData::GameData Harness::Record(const std::vector<std::string>& rows,
                                    const std::vector<ZUserData::Block>& tray, int score) {
    ZUserData::GameData record;
    ZUserData::Board board;
    for (int r = 0; r < 8; ++r) {
        ZUserData::Row row;
        for (int c = 0; c < 8; ++c) {
            // Missing rows and short rows are filled with empty cells, and anything past 8 is
            // ignored. A row "......00" becomes six cells of -1 and two of 0.
            const char ch =
                r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[size_t(r)].size())
                    ? rows[size_t(r)][size_t(c)]
                    : '.';
            row.Cells.push_back({ch == '.' ? -1 : ch - '0'});
        }
        board.Cells.push_back(row);
    }
    record.Grid = board;
    record.Blocks = tray;
    record.Score = score;
    record.HasSaved = true;
    return record;
}

void Harness::Load(ZUserData::GameData record) {
    auto* service = Profile::GameProfiles::GameDataService();
    // The profile service holds the record before the play screen loads it, so both start from the
    // same data.
    service->GetGameData() = std::move(record);
    Play().loadGameData(service->GetGameData());
    Frames(2);
}

Engine::Vector2 Harness::SlotScreen(int slot) {
    return _play->_3dCamera->WorldToScreenPoint(Slot(slot).GetTransform().Position()).XY();
}

Engine::Vector2 Harness::PointerFor(BlockComponent& block, int row, int col) {
    // The block's centre lies half its size right of and below its top-left cell.
    const float centreRow = static_cast<float>(row) + (block.Height() - 1) * 0.5f;
    // A 2x2 block at (6, 6) has its centre at row 6.5, column 6.5; a 1x1 stays on its cell.
    const float centreCol = static_cast<float>(col) + (block.Width() - 1) * 0.5f;
    const Engine::Vector2 first = View().FirstCellScreenPosition();
    // Screen y grows upwards while rows count downwards, so the row distance is subtracted.
    const Engine::Vector2 centre{first.x + View().CellScreenDistanceX() * centreCol,
                                 first.y - View().CellScreenDistanceY() * centreRow};
    // A held block is displaced from the pointer by an amount depending on its height; taking that
    // away makes the block, not the pointer, land on the cells.
    return {centre.x, centre.y - Play::DropRules::DeltaMoveForBlock(View().CellScreenDistanceY(),
                                                                    block.Height())};
}

void Harness::Press(Engine::Vector2 p) {
    Runtime().GetInput().PointerDown(p);
    Frames(1);
}
void Harness::Move(Engine::Vector2 p) {
    Runtime().GetInput().PointerMove(p);
    Frames(1);
}
void Harness::Release(Engine::Vector2 p) {
    // The event waits for the next frame, so a test can still inspect the held block or time the
    // release exactly.
    Runtime().GetInput().PointerUp(p);
}

void Harness::DragTo(int slot, int row, int col) {
    BlockComponent& block = Slot(slot);
    // Read before the press, since the block moves once it is held.
    const Engine::Vector2 from = SlotScreen(slot);
    Press(from);
    const Engine::Vector2 to = PointerFor(block, row, col);
    // The steps lie at 0.25, 0.5, 0.75 and 1 of the way, so the last move is already at the
    // release point.
    for (int i = 1; i <= 4; ++i)
        Move(from + (to - from) * (static_cast<float>(i) / 4.0f));
    Release(to);
}

std::string Harness::LastSound() const {
    auto* audio = AudioPlayer::Instance();
    // Gives an empty string when there is no player or nothing has been played yet.
    if (!audio || !audio->SoundSource().LastOneShotClip())
        return {};
    return audio->SoundSource().LastOneShotClip()->Name();
}

}  // namespace PlayTest
