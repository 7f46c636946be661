#pragma once
// The play screen booted the one way tests boot the game: the test driver runs the real start-up
// (data services, audio player, loading screen, the clear-all change to "Gameplay") on the
// headless backend with a temporary data directory, and this waits until a game is being played.
// Frames run on the virtual clock; pointer input goes in at screen pixels; blocks are dragged to a
// board anchor the way a player's finger would move them.
#include <filesystem>
#include <memory>
#include <string>

#include "app/TestDriver.h"
#include "board/TileController.h"
#include "board/view/TileControllerView.h"
#include "platform/engine/core/backends/HeadlessBackend.h"
#include "platform/engine/core/runtime/Runtime.h"
#include "play/BlockComponent.h"
#include "play/DragableBlockController.h"
#include "play/Gameplay.h"
#include "support/core/GameRecords.h"
#include "support/ui/AudioPlayer.h"

class ScoreController;

namespace PlayTest {

struct HarnessOptions {
    uint64_t Seed = 7;
    std::string DataDir;  // empty: a fresh temporary directory, removed afterwards
    // A player who has never passed the tutorial gets it; everyone else starts with a game.
    bool FirstTimePlayer = false;
    double SettleSeconds = 1.0;  // run after the play screen has started (its fade-in ends)
    int WindowWidth = 540, WindowHeight = 960;
    std::string AnalyticsLog = {};  // when set, the run's analytics events go there from the start
};

class Harness {
public:
    explicit Harness(HarnessOptions options = {});
    ~Harness();

    bool Booted() const { return _play != nullptr; }
    App::TestDriver& Driver() { return *_driver; }
    Engine::Runtime& Runtime() { return _driver->Runtime(); }
    Engine::World& World() { return _driver->World(); }
    Gameplay& Play() { return *_play; }
    TileController& Board() { return *_play->_tileController; }
    TileControllerView& View() { return *_play->_tileView; }
    DragableBlockController& Tray() { return *_play->_dragableBlockController; }
    ScoreController& Score() { return *_play->_scoreController; }
    BlockComponent& Slot(int i) { return *Tray().DragableBlocks[static_cast<size_t>(i)]; }
    const std::string& DataDir() const { return _driver->DataDirectory(); }

    void Frames(int count = 1);
    void Seconds(double seconds);
    // Resizes the window as the player would (through the backend), then runs a frame.
    void Resize(int width, int height);
    double Now() const;

    // A position on the board: rows as a list of 8 strings, '.' empty, a digit the colour.
    static ZUserData::GameData Record(const std::vector<std::string>& rows,
                                      const std::vector<ZUserData::Block>& tray, int score = 0);
    // Replaces the running game with a prepared one through the restore path.
    void Load(ZUserData::GameData record);

    Engine::Vector2 SlotScreen(int slot);
    // The pointer position that puts the held block's top-left shape cell on (row, col).
    Engine::Vector2 PointerFor(BlockComponent& block, int row, int col);
    void Press(Engine::Vector2 p);
    void Move(Engine::Vector2 p);
    void Release(Engine::Vector2 p);
    // Press on the slot, a few moves towards the anchor, release there. No frames after it.
    void DragTo(int slot, int row, int col);

    std::string LastSound() const;

private:
    std::unique_ptr<App::TestDriver> _driver;
    Gameplay* _play = nullptr;
};

}  // namespace PlayTest
