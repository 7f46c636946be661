#pragma once
// Tweens: values animated over time with an easing curve, alone or in sequences.
//
//     Tweens::LocalMove(block.GetTransform(), {0, 3}, 0.25f).SetEase(Ease::OutBack);
//     Sequence s = Tweens::NewSequence();
//     s.Append(Tweens::Scale(t, 1.2f, 0.1f)).Append(Tweens::Scale(t, 1.0f, 0.1f))
//      .AppendInterval(0.5f).AppendCallback([] { Log::Info("done"); });
//     s.SetLoops(-1);
//     Tweens::Kill(&t);   // every tween whose id is the transform (its default id)
//
// A tween starts playing when it is created: it is advanced by the World's TweenManager once a
// frame, after LateUpdate, on game time unless SetRealtime() is asked. It reads its start value
// when it first runs (after its delay), so a tween made now animates from wherever the value is
// then. Ease::OutQuad is the default. Handles are cheap to copy and stay safe after the tween has
// ended (IsActive() turns false and every call does nothing). A tween appended to a sequence is
// played by the sequence only. Transform tweens use the transform as their id and end silently
// when its object is destroyed; SetLink does the same for any other tween.
#include <functional>
#include <memory>
#include <vector>

#include "platform/engine/core/animation/Ease.h"
#include "platform/engine/core/math/Math.h"

namespace Engine {

class GameObject;
class Transform;

enum class LoopType { Restart, Yoyo, Incremental };

namespace detail {
struct TweenCore;
}

// What every tween and sequence can do once made.
class TweenHandle {
public:
    TweenHandle() = default;
    bool IsActive() const;    // neither completed nor killed
    bool IsPlaying() const;   // active and not paused
    bool IsComplete() const;  // reached its end (or was completed)
    // Stops it where it is; with complete = true it first jumps to its end (with callbacks).
    void Kill(bool complete = false);
    // Jumps to the end (an endless loop: the end of its current loop), fires OnComplete, ends.
    void Complete();
    void Pause();
    void Play();
    // One loop, or all loops and the delay (-1 when endless).
    float Duration(bool includeLoops = true) const;
    float Elapsed() const;
    explicit operator bool() const { return IsActive(); }

protected:
    explicit TweenHandle(std::shared_ptr<detail::TweenCore> core) : _core(std::move(core)) {}
    void setEase(Ease ease);
    void setDelay(float seconds);
    void setLoops(int loops, LoopType type);
    void setRealtime(bool realtime);
    void setId(const void* id);
    void setLink(GameObject& object);
    void setFrom();
    void setRelative(bool relative);
    void setCallback(int which, std::function<void()> callback);

    friend class Sequence;
    friend class TweenManager;
    std::shared_ptr<detail::TweenCore> _core;
};

// The fluent settings, returning the concrete handle type.
template <class Self>
class TweenOptions : public TweenHandle {
public:
    using TweenHandle::TweenHandle;
    Self& SetEase(Ease ease) {
        setEase(ease);
        return self();
    }
    Self& SetDelay(float seconds) {
        setDelay(seconds);
        return self();
    }
    // loops: 1 plays once, -1 loops endlessly.
    Self& SetLoops(int loops, LoopType type = LoopType::Restart) {
        return setLoops(loops, type), self();
    }
    // Advance on real time (unaffected by the time scale).
    Self& SetRealtime(bool realtime = true) {
        setRealtime(realtime);
        return self();
    }
    // The id for Tweens::Kill/Complete/IsTweening.
    Self& SetId(const void* id) {
        setId(id);
        return self();
    }
    // Ends silently (no callbacks) once `object` is destroyed.
    Self& SetLink(GameObject& object) {
        setLink(object);
        return self();
    }
    // Value tweens: animate from the given end value back to the current value.
    Self& From() {
        setFrom();
        return self();
    }
    // Value tweens: the end value is an offset from the start value.
    Self& SetRelative(bool relative = true) {
        setRelative(relative);
        return self();
    }
    Self& OnStart(std::function<void()> f) {
        setCallback(0, std::move(f));
        return self();
    }
    Self& OnUpdate(std::function<void()> f) {
        setCallback(1, std::move(f));
        return self();
    }
    Self& OnStepComplete(std::function<void()> f) {
        setCallback(2, std::move(f));
        return self();
    }
    Self& OnComplete(std::function<void()> f) {
        setCallback(3, std::move(f));
        return self();
    }
    Self& OnKill(std::function<void()> f) {
        setCallback(4, std::move(f));
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }
};

class Tween final : public TweenOptions<Tween> {
public:
    Tween() = default;
    explicit Tween(std::shared_ptr<detail::TweenCore> core) : TweenOptions(std::move(core)) {}
};

// A timeline of tweens, intervals and callbacks, itself a tween (loops, callbacks, kill…).
// Items can be added until the sequence first runs.
class Sequence final : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(std::shared_ptr<detail::TweenCore> core) : TweenOptions(std::move(core)) {}
    // After everything added so far.
    Sequence& Append(const TweenHandle& tween);
    // At the same time as the last appended item.
    Sequence& Join(const TweenHandle& tween);
    // At an absolute time of the sequence.
    Sequence& Insert(float at, const TweenHandle& tween);
    Sequence& AppendInterval(float seconds);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float at, std::function<void()> callback);
};

namespace Tweens {

// Generic value tweens over a getter and a setter.
Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
         float duration);
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
         float duration);
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
// Only the alpha of a colour property.
Tween Alpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
            float duration);
// A number from `from` to `to`, handed to `onValue` each frame (a virtual float tween).
Tween Float(float from, float to, float duration, std::function<void(float)> onValue);

// Transform tweens (id: the transform; ended when its object is destroyed).
Tween Move(Transform& t, Vector3 end, float duration);
Tween MoveX(Transform& t, float end, float duration);
Tween MoveY(Transform& t, float end, float duration);
Tween LocalMove(Transform& t, Vector3 end, float duration);
Tween LocalMoveX(Transform& t, float end, float duration);
Tween LocalMoveY(Transform& t, float end, float duration);
Tween Scale(Transform& t, Vector3 end, float duration);
Tween Scale(Transform& t, float end, float duration);
Tween Rotate(Transform& t, Vector3 eulerEnd, float duration);
Tween LocalRotate(Transform& t, Vector3 eulerEnd, float duration);

// Calls `callback` after `delay` seconds.
Tween DelayedCall(float delay, std::function<void()> callback, bool realtime = false);
Sequence NewSequence();

// By id; each returns how many tweens it affected.
int Kill(const void* id, bool complete = false);
int Complete(const void* id);
bool IsTweening(const void* id);
void KillAll(bool complete = false);

}  // namespace Tweens

// Plays the tweens of one World; the World advances it once a frame.
class TweenManager {
public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    void Advance(float gameDelta, float realDelta);
    void Add(std::shared_ptr<detail::TweenCore> tween);
    int Kill(const void* id, bool complete);
    int Complete(const void* id);
    bool IsTweening(const void* id) const;
    void KillAll(bool complete);
    size_t ActiveCount() const;

private:
    std::vector<std::shared_ptr<detail::TweenCore>> _tweens;
};

}  // namespace Engine
