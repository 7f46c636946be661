/*
 * Plays keyframed clips on a game object. Each frame Update picks game or real time, and Step
 * hands that delta to every enabled state. The state's time then moves according to its wrap mode,
 * the events it passed are fired and the curves write their values to the object. The player owns
 * one state per clip name, each with its own copy of the clip. Keys and events are kept sorted by
 * time, which the binary searches here rely on.
 */
#include "platform/engine/core/animation/ClipPlayer.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Log.h"
#include "platform/engine/core/runtime/Time.h"

namespace Engine {

// ---- AnimationClip ----

AnimationClip::AnimationClip(std::string name, float length)
    : _name(std::move(name)), _length(std::max(length, 0.0f)) {}

AnimationClip& AnimationClip::AddCurve(std::vector<ClipKey> keys, Apply apply) {
    // The sort is stable, so two keys at the same time keep their given order and make a jump:
    // with {0,0}, {1,0}, {1,5}, {2,5} the value holds 0 until just before time 1, then is 5.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const ClipKey& a, const ClipKey& b) { return a.Time < b.Time; });
    // A curve without keys is dropped, because Evaluate reads the first and last key unchecked.
    if (!keys.empty() && apply)
        _curves.push_back({std::move(keys), std::move(apply)});
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, Event callback) {
    if (!callback)
        return *this;
    TimedEvent e{std::clamp(time, 0.0f, _length), std::move(callback)};
    // Inserting after equal times makes events at one moment fire in the order they were added.
    auto pos = std::upper_bound(_events.begin(), _events.end(), e.Time,
                                [](float t, const TimedEvent& x) { return t < x.Time; });
    _events.insert(pos, std::move(e));
    return *this;
}

float AnimationClip::Curve::Evaluate(float time) const {
    if (time <= Keys.front().Time)
        return Keys.front().Value;
    if (time >= Keys.back().Time)
        return Keys.back().Value;
    // The checks above leave a time strictly between the first and last key, so both neighbours
    // exist. With keys {0,0} and {2,10}, time 0.5 gives t = 0.25 and a value of 2.5.
    auto next = std::upper_bound(Keys.begin(), Keys.end(), time,
                                 [](float t, const ClipKey& k) { return t < k.Time; });
    auto prev = next - 1;
    const float span = next->Time - prev->Time;
    const float t = span > 0 ? (time - prev->Time) / span : 1.0f;
    return prev->Value + (next->Value - prev->Value) * t;
}

void AnimationClip::Pose(GameObject& object, float time) const {
    for (const Curve& c : _curves)
        c.ApplyValue(object, c.Evaluate(time));
}

void AnimationClip::FireEvents(GameObject& object, float from, float to) const {
    for (const TimedEvent& e : _events)
        if (e.Time > from && e.Time <= to)
            e.Callback(object);
}

// ---- ClipPlayer ----

void ClipPlayer::AddClip(AnimationClip clip) {
    for (auto& s : _states)
        if (s->Name() == clip.Name()) {
            // A clip of the same name replaces the old state, so a ClipState pointer fetched
            // earlier for that name is no longer valid.
            s = std::unique_ptr<ClipState>(new ClipState(std::move(clip)));
            return;
        }
    _states.push_back(std::unique_ptr<ClipState>(new ClipState(std::move(clip))));
}

ClipState* ClipPlayer::GetState(std::string_view name) {
    for (auto& s : _states)
        if (s->Name() == name)
            return s.get();
    return nullptr;
}

bool ClipPlayer::HasClip(std::string_view name) const {
    return std::any_of(_states.begin(), _states.end(),
                       [name](const auto& s) { return s->Name() == name; });
}

bool ClipPlayer::Play(std::string_view name) {
    ClipState* state = GetState(name);
    if (!state) {
        Log::Warning("No clip '" + std::string(name) + "' on '" + GetGameObject().Name() + "'");
        return false;
    }
    for (auto& s : _states)
        if (s.get() != state)
            rewind(*s);
    // A clip that is already running is left as it is. A stopped one counts as begun only if its
    // owner set a Time above 0, and then events at or before that time are skipped.
    if (!state->Enabled)
        state->_begun = state->Time > 0;
    state->Enabled = true;
    return true;
}

void ClipPlayer::rewind(ClipState& s) {
    s.Enabled = false;
    s.Time = 0;
    s._begun = false;
}

void ClipPlayer::Stop() {
    for (auto& s : _states)
        rewind(*s);
}

void ClipPlayer::Stop(std::string_view name) {
    if (ClipState* s = GetState(name))
        rewind(*s);
}

void ClipPlayer::Sample() {
    for (auto& s : _states)
        if (s->Enabled)
            s->Clip().Pose(GetGameObject(), std::clamp(s->Time, 0.0f, s->Length()));
}

bool ClipPlayer::IsPlaying() const {
    return std::any_of(_states.begin(), _states.end(), [](const auto& s) { return s->Enabled; });
}

bool ClipPlayer::IsPlaying(std::string_view name) const {
    return std::any_of(_states.begin(), _states.end(),
                       [name](const auto& s) { return s->Enabled && s->Name() == name; });
}

void ClipPlayer::Update() {
    Step(_realtime ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

void ClipPlayer::Step(float delta) {
    // Events may start or stop clips; index so that changes are safe.
    for (size_t i = 0; i < _states.size(); ++i)
        if (_states[i]->Enabled)
            advance(*_states[i], delta);
}

void ClipPlayer::advance(ClipState& s, float delta) {
    GameObject& object = GetGameObject();
    const AnimationClip& clip = s.Clip();
    const float length = s.Length();
    // The owner's Time is clamped for the pose alone and is not written back.
    if (s.Manual) {
        clip.Pose(object, std::clamp(s.Time, 0.0f, length));
        return;
    }
    // Events at time 0 fire on the first step of a fresh play.
    const float from = s._begun ? s.Time : -1.0f;
    // Set before any event fires, so that an event which rewinds this state is not overruled.
    s._begun = true;
    float to = s.Time + delta * s.Speed;
    switch (s.Wrap) {
        case WrapMode::Once:
        case WrapMode::ClampForever:
            if (to >= length) {
                // Time is stored before the events fire. An event that stops and replays the clip
                // leaves Time at 0, which the check below recognises as a restart.
                s.Time = length;
                clip.Pose(object, length);
                clip.FireEvents(object, from, length);
                // A play-once clip stops at its end, unless an event restarted it.
                if (s.Wrap == WrapMode::Once && s.Enabled && s.Time == length) {
                    s.Enabled = false;
                    s.Time = 0;
                    s._begun = false;
                }
                return;
            }
            clip.FireEvents(object, from, to);
            break;
        case WrapMode::Loop:
            if (length <= 0)
                return;
            if (to >= length) {
                // The step is split at the seam. With length 1, going from 0.9 to 1.2 fires the
                // events in (0.9, 1], wraps to about 0.2, then fires those from 0 up to there.
                clip.FireEvents(object, from, length);
                to = std::fmod(to, length);
                clip.FireEvents(object, -1.0f, to);
            } else {
                clip.FireEvents(object, from, to);
            }
            break;
        case WrapMode::PingPong:  // poses only: there and back, no events
            if (length <= 0)
                return;
            // A round trip lasts twice the length, so Time runs beyond Length on the way back:
            // with length 1, time 1.3 poses the clip at 0.7.
            to = std::fmod(to, 2 * length);
            s.Time = to;
            clip.Pose(object, to > length ? 2 * length - to : to);
            return;
    }
    // Storing the new time here would undo the rewind done by Stop.
    if (!s.Enabled)
        return;  // an event stopped it
    s.Time = to;
    clip.Pose(object, std::clamp(to, 0.0f, length));
}

}  // namespace Engine
