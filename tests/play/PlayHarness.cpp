#include "PlayHarness.h"

#include <cmath>
#include <cstdlib>

#include "board/BlockHelper.h"
#include "persistence/GameProfiles.h"
#include "platform/core/PreferenceStore.h"
#include "platform/core/Random.h"
#include "platform/engine/core/runtime/Time.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/Storage.h"
#include "play/DropRules.h"
#include "play/GameplayScene.h"
#include "screens/framework/SceneManager.h"
#include "services/analytics/TrackingManager.h"
#include "support/core/Constants.h"

namespace PlayTest {
namespace {

// Every sound the play screen asks for, as silent clips: the player records what was played.
std::vector<AudioPlayer::AudioClipData> silentClips() {
    namespace S = Constants::AudioIds::Sound;
    std::vector<std::string> ids = {
        S::ButtonClick, S::BlockPlaced, S::BlockMissed,       S::SpawnBlock, S::Popup,
        S::NewGame,     S::GameOver,    S::TutorialCompleted, S::BestScore};
    for (int i = 0; i <= 6; ++i)
        ids.push_back(std::string(S::Combo) + std::to_string(i));
    std::vector<AudioPlayer::AudioClipData> clips;
    for (const auto& id : ids)
        clips.push_back({Engine::AudioClip::Silent(id), id});
    return clips;
}

}  // namespace

Harness::Harness(HarnessOptions options) {
    _dataDir = options.DataDir;
    if (_dataDir.empty()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tolvanis-play-XXXXXX").string();
        _dataDir = mkdtemp(pattern.data());
        _ownDir = true;
    }
    ZZ::SceneManager::Teardown();
    Engine::Storage::SetDataDirectory(_dataDir);
    Engine::Storage::SetPreferences(nullptr);
    Engine::Random::Global().Seed(options.Seed);
    BlockHelper::ResetPicker();
    _runtime = std::make_unique<Engine::Runtime>(std::make_unique<Engine::HeadlessBackend>());
    Engine::RuntimeConfig config;
    config.Backend.WindowWidth = options.WindowWidth;
    config.Backend.WindowHeight = options.WindowHeight;
    config.Backend.RenderEveryFrame =
        false;  // drawn only for screenshots (and benchmarks that ask)
    if (!_runtime->Init(config))
        return;
    if (!options.AnalyticsLog.empty())
        Analytics::TrackingManager::OpenLog(options.AnalyticsLog);
    Engine::GameObject& audio = World().CreateObject("AudioPlayer");
    World().DontDestroyOnLoad(audio);
    auto& player = audio.AddComponent<AudioPlayer>(Engine::Storage::Preferences(), silentClips());
    player.Init({});
    player.SetIsEnableSound(true);
    bool ready = false;
    World().GetScheduler().Start(Profile::GameProfiles::Init(), nullptr,
                                 [&ready](std::exception_ptr) { ready = true; });
    for (int i = 0; i < 20 && !ready; ++i)
        Frames(1);
    auto* profile = Profile::GameProfiles::ProfileService();
    if (profile && !options.FirstTimePlayer && !profile->HasPlayTutorial())
        profile->PassTutorial();
    Play::RegisterGameplayScene(World());
    ZZ::SceneManager::Scene(Constants::Scenes::Gameplay, true);
    for (int i = 0; i < 240 && !_play; ++i) {
        Frames(1);
        auto* play = World().FindObjectOfType<Gameplay>();
        const bool started =
            play && play->_dragableBlockController &&
            (play->_isTutorial || !play->_dragableBlockController->NeedSpawnNewBlock());
        if (started && play->State() == Gameplay::GameState::Playing)
            _play = play;
    }
    Seconds(options.SettleSeconds);
}

Harness::~Harness() {
    ZZ::SceneManager::Teardown();
    if (_runtime)
        _runtime->Shutdown();
    _runtime.reset();
    Profile::GameProfiles::Reset();
    Engine::Storage::SetPreferences(nullptr);
    if (_ownDir)
        std::filesystem::remove_all(_dataDir);
}

void Harness::Frames(int count) {
    for (int i = 0; i < count; ++i) {
        _runtime->Iterate();
        _runtime->Pace();
    }
}

void Harness::Resize(int width, int height) {
    static_cast<Engine::HeadlessBackend&>(Runtime().GetBackend()).Resize(width, height);
    Frames(1);
}

void Harness::Seconds(double seconds) {
    const double end = Now() + seconds;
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
    const float centreCol = static_cast<float>(col) + (block.Width() - 1) * 0.5f;
    const Engine::Vector2 first = View().FirstCellScreenPosition();
    const Engine::Vector2 centre{first.x + View().CellScreenDistanceX() * centreCol,
                                 first.y - View().CellScreenDistanceY() * centreRow};
    return {centre.x, centre.y - Play::DropRules::DeltaMoveForBlock(View().CellScreenDistanceY(),
                                                                    block.Height())};
}

void Harness::Press(Engine::Vector2 p) {
    _runtime->GetInput().PointerDown(p);
    Frames(1);
}
void Harness::Move(Engine::Vector2 p) {
    _runtime->GetInput().PointerMove(p);
    Frames(1);
}
void Harness::Release(Engine::Vector2 p) {
    _runtime->GetInput().PointerUp(p);
}

void Harness::DragTo(int slot, int row, int col) {
    BlockComponent& block = Slot(slot);
    const Engine::Vector2 from = SlotScreen(slot);
    Press(from);
    const Engine::Vector2 to = PointerFor(block, row, col);
    for (int i = 1; i <= 4; ++i)
        Move(from + (to - from) * (static_cast<float>(i) / 4.0f));
    Release(to);
}

std::string Harness::LastSound() const {
    auto* audio = AudioPlayer::Instance();
    if (!audio || !audio->SoundSource().LastOneShotClip())
        return {};
    return audio->SoundSource().LastOneShotClip()->Name();
}

}  // namespace PlayTest
