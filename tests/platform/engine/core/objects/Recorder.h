/*
 * Turns lifecycle callbacks into strings that a test can compare. Each override passes its name to
 * note(), which appends "tag.Name" to a journal owned by the test; recorders sharing one journal
 * thereby reveal their relative order. Only() then reduces a journal to the entries of interest.
 */
#pragma once
// A component that writes every lifecycle call it receives into a shared journal.
#include <string>
#include <vector>

#include "platform/engine/core/objects/GameObject.h"

namespace EngineTest {

using Journal = std::vector<std::string>;

class Recorder : public Engine::Component {
public:
    // Keeps a reference to the journal, which must therefore outlive the component, including its
    // OnDestroy.
    Recorder(Journal& journal, std::string tag) : _journal(journal), _tag(std::move(tag)) {}

protected:
    void Awake() override { note("Awake"); }
    void OnEnable() override { note("OnEnable"); }
    void Start() override { note("Start"); }
    void Update() override { note("Update"); }
    void FixedUpdate() override { note("FixedUpdate"); }
    void LateUpdate() override { note("LateUpdate"); }
    void OnDisable() override { note("OnDisable"); }
    void OnDestroy() override { note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { note(paused ? "Pause" : "Resume"); }
    void OnApplicationFocus(bool focused) override { note(focused ? "Focus" : "Blur"); }
    void OnApplicationQuit() override { note("Quit"); }

private:
    void note(const char* what) { _journal.push_back(_tag + "." + what); }
    Journal& _journal;
    std::string _tag;
};

// Keeps only the entries that start with one of the prefixes.
inline Journal Only(const Journal& journal, std::vector<std::string> keep) {
    // A word matches anywhere in an entry, the tag included: "Destroy" keeps "a.OnDestroy". Order
    // and repeated entries are preserved, and an empty list keeps nothing.
    Journal out;
    for (const auto& e : journal)
        for (const auto& k : keep)
            if (e.find(k) != std::string::npos) {
                out.push_back(e);
                // Stops at the first match, so an entry that contains two of the words is copied
                // once.
                break;
            }
    return out;
}

}  // namespace EngineTest
