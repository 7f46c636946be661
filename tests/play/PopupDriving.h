#pragma once
// Driving the play screen's menus and dialogs as a player does: taps at the screen position of a
// button through the input system, the back key, the system's background notices through the
// headless backend, and the analytics log of one test.
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "PlayHarness.h"
#include "platform/engine/core/backends/HeadlessBackend.h"
#include "platform/engine/render/RectTransform.h"
#include "screens/framework/SceneManager.h"
#include "services/analytics/TrackingManager.h"

namespace PlayTest {

inline Engine::Vector2 ScreenCentre(Engine::GameObject& element) {
    Engine::Vector3 corners[4];
    element.GetComponent<Engine::RectTransform>()->GetWorldCorners(corners);
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
}

// A press and release on the element's centre, one frame apart, then a frame.
inline void Tap(Harness& game, Engine::GameObject& element) {
    const Engine::Vector2 at = ScreenCentre(element);
    game.Press(at);
    game.Release(at);
    game.Frames(1);
}
template <class C>
void Tap(Harness& game, C* component) {
    Tap(game, component->GetGameObject());
}

inline void BackKey(Harness& game) {
    game.Runtime().GetInput().BackKey();
    game.Frames(1);
}

inline void Notice(Harness& game, Engine::AppNotice notice) {
    static_cast<Engine::HeadlessBackend&>(game.Runtime().GetBackend()).InjectNotice(notice);
    game.Frames(1);
}

// The screen on top of the scene manager's stack.
inline std::string TopScene() {
    ZZ::Controller* top = ZZ::SceneManager::Top();
    return top ? top->SceneName() : "";
}

// The analytics log of one test, closed again at its end.
class EventLog {
public:
    explicit EventLog(const std::string& dir) : _path(dir + "/analytics.jsonl") {
        Analytics::TrackingManager::OpenLog(_path);
    }
    ~EventLog() { Analytics::TrackingManager::CloseLog(); }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Every line of that kind and name, in order.
    std::vector<nlohmann::json> Lines(const std::string& kind, const std::string& name) const {
        std::vector<nlohmann::json> found;
        std::ifstream in(_path);
        for (std::string line; std::getline(in, line);) {
            const auto entry = nlohmann::json::parse(line, nullptr, false);
            if (entry.is_object() && entry.value("kind", "") == kind &&
                entry.value("name", "") == name)
                found.push_back(entry);
        }
        return found;
    }
    // The BUTTON_ID of every button tap, in order.
    std::vector<std::string> Taps() const {
        std::vector<std::string> ids;
        for (const auto& line : Lines("event", "BUTTON_TAP"))
            ids.push_back(line["parameters"].value("BUTTON_ID", ""));
        return ids;
    }

private:
    std::string _path;
};

}  // namespace PlayTest
