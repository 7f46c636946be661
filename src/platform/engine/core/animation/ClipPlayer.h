#pragma once
// Clip animation: named clips of keyframed curves with events, played by a ClipPlayer component.
//
//     AnimationClip fade("FadeOut", 1.0f);
//     fade.AddCurve({{0, 0}, {1, 1}}, [&trigger](GameObject&, float a) { trigger.Alpha = a; });
//     fade.AddEvent(1.0f, [&trigger](GameObject&) { trigger.OnFadedOut(); });
//     auto& player = object.AddComponent<ClipPlayer>();
//     player.AddClip(std::move(fade));
//     player["FadeOut"]->Speed = 1 / 0.25f;
//     player.Play("FadeOut");
//
// Every frame (in the player's Update) each enabled state advances by delta × Speed (game time,
// or real time with SetRealtime), fires the events its time passes and poses the object. A
// play-once clip that reaches its end takes its last pose, fires the events at its end and
// stops, rewinding to time 0. Ping-pong clips pose only (no events). A state marked Manual is posed
// every frame but never advanced: its owner sets Time or NormalizedTime itself.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/objects/GameObject.h"

namespace Engine {

enum class WrapMode { Once, Loop, PingPong, ClampForever };

struct ClipKey {
    float Time;
    float Value;
};

class AnimationClip {
public:
    using Apply = std::function<void(GameObject& object, float value)>;
    using Event = std::function<void(GameObject& object)>;

    AnimationClip(std::string name, float length);
    const std::string& Name() const { return _name; }
    float Length() const { return _length; }
    WrapMode Wrap = WrapMode::Once;

    // A curve, linear between keys (sorted by time here) and held before the first and after
    // the last; its value goes to `apply` whenever the clip is posed.
    AnimationClip& AddCurve(std::vector<ClipKey> keys, Apply apply);
    // An event fired when playback passes `time` (clamped to the clip).
    AnimationClip& AddEvent(float time, Event callback);

    void Pose(GameObject& object, float time) const;
    // Fires the events in (from, to]; from < 0 includes the events at time 0.
    void FireEvents(GameObject& object, float from, float to) const;

private:
    struct Curve {
        std::vector<ClipKey> Keys;
        Apply ApplyValue;
        float Evaluate(float time) const;
    };
    struct TimedEvent {
        float Time;
        Event Callback;
    };
    std::string _name;
    float _length;
    std::vector<Curve> _curves;
    std::vector<TimedEvent> _events;
};

// The playing state of one clip in a player.
class ClipState {
public:
    const std::string& Name() const { return _clip.Name(); }
    float Length() const { return _clip.Length(); }
    const AnimationClip& Clip() const { return _clip; }
    float Speed = 1;
    float Weight = 1;
    bool Enabled = false;
    bool Manual = false;
    WrapMode Wrap;
    float Time = 0;
    float NormalizedTime() const { return Length() > 0 ? Time / Length() : 1.0f; }
    void SetNormalizedTime(float t) { Time = t * Length(); }

private:
    friend class ClipPlayer;
    explicit ClipState(AnimationClip clip) : Wrap(clip.Wrap), _clip(std::move(clip)) {}
    AnimationClip _clip;
    bool _begun = false;  // stepped since it was last played from the start
};

class ClipPlayer : public Component {
public:
    void AddClip(AnimationClip clip);
    // The state of a clip by name; null when there is no such clip.
    ClipState* GetState(std::string_view name);
    ClipState* operator[](std::string_view name) { return GetState(name); }
    bool HasClip(std::string_view name) const;

    // Stops every other clip and plays this one from its current time. False (and a warning)
    // for an unknown name.
    bool Play(std::string_view name);
    // Stops and rewinds every clip, or one.
    void Stop();
    void Stop(std::string_view name);
    // Poses the object from every enabled state now.
    void Sample();
    bool IsPlaying() const;
    bool IsPlaying(std::string_view name) const;
    // Step on real time instead of game time.
    void SetRealtime(bool realtime) { _realtime = realtime; }

    // Advances the enabled states by `delta` seconds (what Update does with the frame time).
    void Step(float delta);

protected:
    void Update() override;

private:
    void advance(ClipState& state, float delta);
    void rewind(ClipState& state);
    std::vector<std::unique_ptr<ClipState>> _states;
    bool _realtime = false;
};

}  // namespace Engine
