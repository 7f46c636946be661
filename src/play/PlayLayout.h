#pragma once
// Where the play screen's pieces sit for the current screen. A portrait screen keeps the
// reference arrangement (score on top, board, tray row below). A landscape screen puts the
// board and a tray column side by side under the score, with the camera closer so the board
// takes most of the window's height. The arrangement follows the screen live: a resize
// re-places everything before the next drag step or frame, and tells the play screen so a block
// in the hand can be put back under the pointer.
#include <array>
#include <functional>
#include <vector>

#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

namespace Engine {
class Camera;
class HitArea2D;
class RectTransform;
}  // namespace Engine

namespace Play {

struct Arrangement {
    bool Landscape = false;
    float CameraSize = 0;                    // half the view's height, world units
    Engine::Vector3 Board;                   // board centre
    Engine::Vector3 Tray;                    // tray origin
    std::array<Engine::Vector3, 3> Slots{};  // slot origins, relative to the tray
    Engine::Vector2 SlotHitSize;             // a tray block's touch area at tray scale
    float CanvasUnitsPerWorldUnit = 100.0f;  // UI canvas units (at the screen's scale) per unit

    static Arrangement For(bool landscape);
};

class PlayLayout : public Engine::Component {
public:
    Engine::Camera* Camera = nullptr;
    Engine::Transform* Board = nullptr;
    Engine::Transform* Tray = nullptr;
    std::array<Engine::Transform*, 3> Slots{};
    std::array<Engine::HitArea2D*, 3> SlotHits{};
    Engine::Transform* Background = nullptr;
    Engine::Vector2 BackgroundSize;  // the background picture's world size at scale 1
    // UI elements centred on a point of the board, with that point's offset from its centre in
    // world units.
    struct BoardAnchored {
        Engine::RectTransform* Rect = nullptr;
        Engine::Vector2 Offset;
    };
    std::vector<BoardAnchored> OnBoard;
    // Called after a change of arrangement or screen size.
    std::function<void()> Changed;

    // Applies the arrangement for the current screen when the screen changed since the last
    // call; returns whether it did.
    bool Refresh();
    const Arrangement& Current() const { return _current; }

    // The one scale that makes a picture of pictureSize cover a view of viewSize: the same on
    // both axes, so the picture keeps its shape and the view's longer side is cut, never
    // stretched.
    static Engine::Vector3 CoverScale(Engine::Vector2 pictureSize, Engine::Vector2 viewSize);

    void Update() override { Refresh(); }

private:
    void apply();

    Arrangement _current;
    int _width = -1, _height = -1, _x = -1, _y = -1;
};

}  // namespace Play
