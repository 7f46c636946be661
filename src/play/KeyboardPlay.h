#pragma once
// Playing with the keyboard alone. 1, 2 and 3 (or Tab, to the next one) pick a tray block; the
// arrow keys (and WASD) move it over the board a cell at a time, with the same drop shadow and
// line preview as a drag; Enter or Space drops it; Escape puts it back (and, with no block held,
// stays the back key that opens the pause menu). C switches between the standard and the
// colour-safe palette. The same keys play the tutorial, where Tab goes on from the block to SKIP.
// While a menu or dialog is open its own focus (ZZ::KeyFocus) takes the keys instead.
// The keys drive the block through the same entry points as the pointer: a press on its slot,
// drag moves to the pointer position that holds it over the chosen cell, a release there.
#include <cstdint>

#include "platform/engine/core/input/Input.h"
#include "platform/engine/core/objects/GameObject.h"

class Gameplay;
class BlockComponent;
namespace ZZ {
class KeyFocus;
}

namespace Play {

class KeyboardPlay : public Engine::Component {
public:
    Gameplay* Play = nullptr;

    // The block the keys hold, or null.
    BlockComponent* Held() const { return _held; }
    int Row() const { return _row; }
    int Col() const { return _col; }
    // Puts a held block back (or takes the focus off SKIP); false when there was neither (the back
    // key then does its usual work).
    bool PutBack();
    // The tutorial's SKIP has the keys' focus.
    bool OnSkip() const;
    // Acts on this frame's keys, once per frame: from Update, or first from the back key, so a
    // block picked in the frame Escape also arrives in is put back rather than left in hand
    // under the pause menu.
    void TakeKeys();

    // Recolours the board and the tray with that palette (the caller stores the choice).
    void ApplyPalette(int palette);

    void Start() override;
    void OnDestroy() override;
    void Update() override;

private:
    void followTutorial();
    void onKey(Engine::KeyCode key);
    void pick(int slot);
    void pickNext();
    void move(int dRow, int dCol);
    void drop();
    void switchPalette();
    void showAt(int row, int col);
    bool canPick(int slot) const;
    Engine::Vector2 pointerFor(int row, int col) const;

    BlockComponent* _held = nullptr;
    int _row = 0, _col = 0;
    int _lastSlot = -1;
    ZZ::KeyFocus* _skipFocus = nullptr;
    uint64_t _keysTakenFrame = ~uint64_t(0);
};

}  // namespace Play
