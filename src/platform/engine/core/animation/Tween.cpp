/*
 * Runs tweens and sequences for the current world. A factory builds a core, registers it with the
 * world's TweenManager and returns a handle sharing that core. Each frame Advance adds the frame
 * time to the core's elapsed time and calls Goto, which waits out the delay, reads the start
 * values, closes the loops passed, poses and fires callbacks. Tweens placed in a sequence leave
 * the manager and are driven by the sequence's own clock. Delay, loops and direction have to be
 * set before the first pose. A handle can still be queried after its tween has left the manager.
 */
#include "platform/engine/core/animation/Tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/Log.h"
#include "platform/engine/core/objects/World.h"

namespace Engine {

// Colour arithmetic for relative tweens and incremental loops.
static Color operator-(Color a, Color b) {
    // Differences are not clamped here, so a relative or incremental tween can also lower a
    // channel.
    return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a};
}
static Color operator+(Color a, Color b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a};
}
static Color operator*(Color a, float s) {
    return {a.r * s, a.g * s, a.b * s, a.a * s};
}

namespace detail {

constexpr float kEndTolerance = 1e-5f;

// These values index Callbacks and arrive as plain ints through setCallback. CallbackCount sizes
// the array, so it has to stay last.
enum Callback { OnStartCb, OnUpdateCb, OnStepCompleteCb, OnCompleteCb, OnKillCb, CallbackCount };

// The shared state of a tween or sequence. Goto(elapsed) poses it at a time since it was
// created (delay included), firing its callbacks along the way.
struct TweenCore {
    virtual ~TweenCore() = default;

    Ease EaseType = Ease::OutQuad;
    float Delay = 0;
    int Loops = 1;
    LoopType Loop = LoopType::Restart;
    bool Realtime = false;
    // Used only as a value to compare; it is not dereferenced.
    const void* Id = nullptr;
    ObjectRef Link;
    // Tells a tween that never had a link from one whose linked object is gone; both have an empty
    // Link.
    bool Linked = false;
    bool IsFrom = false;
    bool Relative = false;
    std::function<void()> Callbacks[CallbackCount];

    // Counts from creation, so it includes the delay.
    float Elapsed = 0;
    // Loops before this one have already been closed and reported through OnStepComplete.
    int LastLoop = 0;
    bool Started = false;
    bool Completed = false;
    bool Killed = false;
    bool Paused = false;
    bool Nested = false;  // played by a sequence

    virtual float LoopDuration() const = 0;
    // Runs once, when the delay is over, so start values are read then and not when the tween is
    // made.
    virtual void Begin() {}
    // Poses the tween `time` seconds into loop `loop`.
    virtual void Apply(float time, int loop) = 0;
    // Back to the pose of its start (a sequence's restart).
    virtual void Rewind() {
        // Before Begin there are no start values to pose. Started stays true, so a repeat uses the
        // values read the first time.
        if (Started)
            Apply(0, 0);
        LastLoop = 0;
        Completed = false;
    }
    // Called after each loop that is closed on the way to a later one, not after the final loop.
    virtual void OnLoopWrap() {}
    virtual bool CanChange() const { return !Started; }

    float FullDuration() const {
        // The delay counts once, not per loop: a delay of 0.5 with three loops of 2 s gives 6.5.
        return Loops < 0 ? std::numeric_limits<float>::infinity()
                         : Delay + LoopDuration() * float(Loops);
    }
    bool LinkLost() const { return Linked && !Link.Get(); }
    void Fire(Callback which) {
        if (Callbacks[which]) {
            auto callback = Callbacks[which];  // the callback may replace itself
            callback();
        }
    }

    // Returns true once complete.
    bool Goto(float elapsed) {
        if (Killed)
            return true;
        if (LinkLost()) {
            Killed = true;
            return true;
        }
        // A nested tween goes on being posed after it completes, because a yoyo sequence may run
        // back through it.
        if (Completed && !Nested)
            return true;
        Elapsed = std::max(elapsed, 0.0f);
        if (Elapsed < Delay)
            return false;
        if (!Started) {
            // Set before Begin and OnStart, so a Goto made from inside that callback does not
            // begin the tween twice, and delay or loops can no longer change.
            Started = true;
            Begin();
            Fire(OnStartCb);
        }
        const float duration = LoopDuration();
        const float local = Elapsed - Delay;
        int loop = 0;
        float time = 0;
        bool done = false;
        // A zero-length tween goes straight to its last loop and completes in one pose. An endless
        // one is posed as loop 0 each frame and does not complete.
        if (duration <= 0) {
            loop = Loops < 0 ? 0 : Loops - 1;
            done = Loops >= 0;
        } else {
            // With a duration of 2, a local time of 5 is loop 2 at 1 s.
            loop = int(std::floor(local / duration));
            time = local - float(loop) * duration;
            // Frame times summed in floating point fall a hair short of the end; count that
            // as the end, so a 1 s tween ends after 1 s of 0.01 s frames.
            if (Loops >= 0 && local + kEndTolerance >= duration * float(Loops)) {
                // Poses the end of the last loop instead of the start of the one after it: three
                // loops of 2 s at local time 6 would otherwise be loop 3 at 0 s, and are now loop
                // 2 at 2 s.
                loop = Loops - 1;
                time = duration;
                done = true;
            }
        }
        // Earlier loops are closed first, so their end poses and callbacks come before the new
        // pose.
        finishLoopsBefore(loop, duration);
        Apply(time, loop);
        Fire(OnUpdateCb);
        // Completed is set before the callbacks, so completing the tween from within one does
        // nothing. It also keeps a nested tween from reporting its end again each time it is posed
        // there.
        if (done && !Completed) {
            Completed = true;
            Fire(OnStepCompleteCb);
            Fire(OnCompleteCb);
        }
        return done;
    }

    void finishLoopsBefore(int loop, float duration) {
        if (loop < LastLoop) {  // moved backwards (inside a yoyo sequence)
            LastLoop = loop;
            return;
        }
        // A long frame may pass several short loops: close each properly, within reason.
        if (loop - LastLoop > 1000)
            LastLoop = loop - 1000;
        // Going from loop 1 to loop 3 poses the ends of loops 1 and 2 and fires OnStepComplete for
        // each. The final loop's callback comes from Goto instead.
        while (LastLoop < loop) {
            Apply(duration, LastLoop);
            Fire(OnStepCompleteCb);
            ++LastLoop;
            OnLoopWrap();
        }
    }
};

template <class T>
T lerpValue(const T& a, const T& b, float t) {
    // A float has no static Lerp member as the vector and colour types do, hence the separate
    // branch.
    if constexpr (std::is_same_v<T, float>)
        return Mathf::Lerp(a, b, t);
    else
        return T::Lerp(a, b, t);
}

// Moves one value from Start to Target. Get is read once, in Begin; after that every pose is
// computed from the stored ends, so changes made to the value elsewhere meanwhile are overwritten.
template <class T>
struct ValueTween final : TweenCore {
    std::function<T()> Get;
    std::function<void(T)> Set;
    T End{};
    T Start{};
    T Target{};
    float Length = 0;

    float LoopDuration() const override { return Length; }
    void Begin() override {
        Start = Get();
        // With a current value of 3 and End 5, the target is 5, or 8 when relative.
        Target = Relative ? Start + End : End;
        // A "from" tween runs from the given value back to the current one: in that example from 5
        // (or 8) to 3.
        if (IsFrom)
            std::swap(Start, Target);
    }
    void Apply(float time, int loop) override {
        float progress = Length > 0 ? time / Length : 1.0f;
        // Odd yoyo loops mirror the progress before easing, so the way back retraces the same
        // curve.
        if (Loop == LoopType::Yoyo && loop % 2 == 1)
            progress = 1 - progress;
        T value = lerpValue(Start, Target, Evaluate(EaseType, progress));
        // Each loop starts where the previous one ended: from 0 to 10, loop 2 at half eased
        // progress gives 5 + 20 = 25.
        if (Loop == LoopType::Incremental)
            value = value + (Target - Start) * float(loop);
        Set(value);
    }
};

// A tween of zero length that makes a call when it is posed; the waiting is done by the Delay it
// shares with other tweens.
struct CallTween final : TweenCore {
    std::function<void()> Action;
    float LoopDuration() const override { return 0; }
    void Apply(float, int) override {
        if (Action) {
            // The action is moved to a local first, so what it captured is released once the call
            // returns.
            auto action = std::move(Action);
            action();
        }
    }
    // The inherited version poses at time 0, which for this type would mean making the call.
    void Rewind() override {}
};

// Plays child tweens and callbacks on one timeline. A child's clock is the sequence's time minus
// its At, so the children's own Realtime and Paused settings play no part.
struct SequenceCore final : TweenCore {
    struct Item {
        float At = 0;
        std::shared_ptr<TweenCore> Tween;  // or a callback
        std::function<void()> Callback;
    };
    std::vector<Item> Items;  // sorted by At, insertion order kept among equals
    float Length = 0;
    float LastAppendAt = 0;
    // Starting below 0 leaves callbacks placed at time 0 still due.
    float Previous = -1;  // sequence time of the last forward pose in this loop

    float LoopDuration() const override { return Length; }
    void Apply(float time, int loop) override {
        const bool backwards = Loop == LoopType::Yoyo && loop % 2 == 1;
        if (backwards) {
            // On the way back the time is mirrored: with Length 4, 1 s into the loop is position
            // 3, and a child placed at 2 is posed at 1 s. Callbacks do not fire in this direction.
            const float at = Length - time;
            // Going through the items in reverse gives the earlier child the last word where two
            // children drive the same property.
            for (auto it = Items.rbegin(); it != Items.rend(); ++it)
                if (it->Tween && it->Tween->Started)
                    it->Tween->Goto(std::max(at - it->At, 0.0f));
            Previous = -1;
            return;
        }
        // Children already past their end are posed there again, and later items are posed after
        // them and win on a shared property. A callback fires when its time lies in (Previous,
        // time]: moving from 0.9 to 1.1 fires one at 1.
        for (Item& item : Items) {
            if (item.Tween) {
                if (time >= item.At)
                    item.Tween->Goto(time - item.At);
            } else if (item.Callback && Previous < item.At && item.At <= time) {
                auto callback = item.Callback;
                callback();
                // A callback may have killed this sequence, and then the remaining items must not
                // be posed.
                if (Killed)
                    return;
            }
        }
        Previous = time;
    }
    // Rewinds the children from last to first, so the earliest start pose remains. It does not go
    // through Apply, which could fire callbacks placed at time 0.
    void Rewind() override {
        for (auto it = Items.rbegin(); it != Items.rend(); ++it)
            if (it->Tween)
                it->Tween->Rewind();
        Previous = -1;
        LastLoop = 0;
        Completed = false;
    }
    void OnLoopWrap() override {
        // The next yoyo loop continues from the present pose, so the children stay where they are;
        // only the callbacks are made due again. Other loop types send the children back to their
        // start.
        if (Loop == LoopType::Yoyo) {
            Previous = -1;
            return;
        }
        for (auto it = Items.rbegin(); it != Items.rend(); ++it)
            if (it->Tween)
                it->Tween->Rewind();
        Previous = -1;
    }
    void Insert(float at, std::shared_ptr<TweenCore> tween, std::function<void()> callback) {
        Item item{std::max(at, 0.0f), std::move(tween), std::move(callback)};
        auto pos = std::upper_bound(Items.begin(), Items.end(), item.At,
                                    [](float a, const Item& i) { return a < i.At; });
        // Measured before the item is moved away: a 1 s child with a delay of 0.5 placed at 2 ends
        // at 3.5. The length is taken now, so a child's delay and loops should be set before it is
        // added.
        const float end = item.At + (item.Tween ? item.Tween->FullDuration() : 0.0f);
        Items.insert(pos, std::move(item));
        Length = std::max(Length, end);
    }
};

}  // namespace detail

using detail::TweenCore;

namespace {

// Returns null when there is no current world, and callers have to allow for that.
TweenManager* manager() {
    World* world = World::Current();
    if (!world) {
        Log::Error("Tween made with no current world; it will not play");
        return nullptr;
    }
    return &world->GetTweens();
}

// The manager and the handle share the core, so a tween plays on when its handle is dropped.
// Without a world the handle still works, but nothing advances the tween.
template <class Handle>
Handle play(std::shared_ptr<TweenCore> core) {
    if (TweenManager* m = manager())
        m->Add(core);
    return Handle(std::move(core));
}

template <class T>
Tween makeValue(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto core = std::make_shared<detail::ValueTween<T>>();
    core->Get = std::move(get);
    core->Set = std::move(set);
    core->End = end;
    core->Length = std::max(duration, 0.0f);
    return play<Tween>(std::move(core));
}

// Using the transform's address as id lets Tweens::Kill(&t) find these tweens. The link matters
// because the getters and setters hold a reference to the transform: Goto checks it before it
// poses.
Tween onTransform(Tween tween, Transform& t) {
    tween.SetId(&t).SetLink(t.GetGameObject());
    return tween;
}

}  // namespace

// ---- handles ----

bool TweenHandle::IsActive() const {
    // A tween that is paused or still waiting out its delay counts as active.
    return _core && !_core->Killed && !_core->Completed;
}
bool TweenHandle::IsPlaying() const {
    return IsActive() && !_core->Paused;
}
bool TweenHandle::IsComplete() const {
    return _core && _core->Completed;
}

void TweenHandle::Kill(bool complete) {
    if (!IsActive())
        return;
    if (complete)
        Complete();
    // Callbacks run by Complete may have killed the tween already, and OnKill must not fire a
    // second time.
    if (_core->Killed)
        return;
    _core->Killed = true;
    _core->Fire(detail::OnKillCb);
}

void TweenHandle::Complete() {
    // A nested tween takes its time from its sequence, so it cannot be completed on its own.
    if (!IsActive() || _core->Nested)
        return;
    TweenCore& c = *_core;
    if (c.Loops >= 0) {
        // Going to the full time also closes the loops still to come, with their callbacks in
        // order.
        c.Goto(c.FullDuration());
    } else {
        // An endless loop completes at the end of the loop it is in.
        const float d = c.LoopDuration();
        const float local = std::max(c.Elapsed - c.Delay, 0.0f);
        const int loop = d > 0 ? int(std::floor(local / d)) : 0;
        // Stops just short of the loop's end, so that rounding down does not land in the next
        // loop; this also begins a tween that had not started. The exact end is posed next: with d
        // = 2 in loop 3, first just under 8 s, then Apply(2, 3).
        c.Goto(c.Delay + d * float(loop) + d * 0.999999f);
        c.Apply(d, loop);
        c.Completed = true;
        c.Fire(detail::OnStepCompleteCb);
        c.Fire(detail::OnCompleteCb);
    }
}

void TweenHandle::Pause() {
    if (_core)
        _core->Paused = true;
}
void TweenHandle::Play() {
    if (_core)
        _core->Paused = false;
}
float TweenHandle::Duration(bool includeLoops) const {
    if (!_core)
        return 0;
    if (!includeLoops)
        return _core->LoopDuration();
    // An endless tween reports -1 here instead of the infinity used inside the core.
    return _core->Loops < 0 ? -1.0f : _core->FullDuration();
}
float TweenHandle::Elapsed() const {
    return _core ? _core->Elapsed : 0;
}

// Takes effect at the next pose, even in a running tween, unlike the delay and the loops.
void TweenHandle::setEase(Ease ease) {
    if (_core)
        _core->EaseType = ease;
}
void TweenHandle::setDelay(float seconds) {
    // Elapsed includes the delay, so changing it after the start would make the tween jump.
    if (_core && _core->CanChange())
        _core->Delay = std::max(seconds, 0.0f);
}
void TweenHandle::setLoops(int loops, LoopType type) {
    if (!_core || !_core->CanChange())
        return;
    // An endless child would give its sequence an infinite length.
    if (loops < 0 && _core->Nested) {
        Log::Warning("An endless loop inside a sequence plays once");
        loops = 1;
    }
    // Any negative count is stored as -1, and 0 becomes 1.
    _core->Loops = loops < 0 ? -1 : std::max(loops, 1);
    _core->Loop = type;
}
void TweenHandle::setRealtime(bool realtime) {
    if (_core)
        _core->Realtime = realtime;
}
void TweenHandle::setId(const void* id) {
    if (_core)
        _core->Id = id;
}
void TweenHandle::setLink(GameObject& object) {
    if (!_core)
        return;
    _core->Link = ObjectRef(&object);
    _core->Linked = true;
}
void TweenHandle::setFrom() {
    // Begin reads this flag once, so setting it later would have no effect.
    if (_core && _core->CanChange())
        _core->IsFrom = true;
}
void TweenHandle::setRelative(bool relative) {
    if (_core && _core->CanChange())
        _core->Relative = relative;
}
void TweenHandle::setCallback(int which, std::function<void()> callback) {
    // The index is a plain int, so it is checked against the array's size.
    if (_core && which >= 0 && which < detail::CallbackCount)
        _core->Callbacks[which] = std::move(callback);
}

// ---- sequences ----

namespace {
// The cast relies on a Sequence handle holding a SequenceCore, as NewSequence gives it. Returns
// null for an empty handle, and with a warning once the sequence has started, because its length
// and item order are then in use.
detail::SequenceCore* editable(const std::shared_ptr<TweenCore>& core) {
    auto* seq = static_cast<detail::SequenceCore*>(core.get());
    if (seq && seq->Started) {
        Log::Warning("A sequence cannot change once it has started");
        return nullptr;
    }
    return seq;
}

// Besides checking, this changes an endless tween to a single loop, so that the sequence keeps a
// finite length.
bool adoptable(const std::shared_ptr<TweenCore>& tween) {
    if (!tween || tween->Killed || tween->Nested || tween->Started) {
        Log::Warning("Only a fresh tween can join a sequence");
        return false;
    }
    if (tween->Loops < 0) {
        Log::Warning("An endless loop inside a sequence plays once");
        tween->Loops = 1;
    }
    return true;
}
}  // namespace

Sequence& Sequence::Insert(float at, const TweenHandle& tween) {
    detail::SequenceCore* seq = editable(_core);
    // The last test keeps a sequence from being placed inside itself.
    if (!seq || !adoptable(tween._core) || tween._core == _core)
        return *this;
    // From here on the manager skips the tween and drops it at its next Advance; the sequence's
    // own pointer keeps it alive.
    tween._core->Nested = true;
    seq->Insert(at, tween._core, {});
    return *this;
}

Sequence& Sequence::Append(const TweenHandle& tween) {
    if (detail::SequenceCore* seq = editable(_core)) {
        const float at = seq->Length;
        // Remembered for Join. Append 1 s, Append 2 s, Join 3 s puts the last two both at 1, and
        // the length becomes 4.
        seq->LastAppendAt = at;
        Insert(at, tween);
    }
    return *this;
}

Sequence& Sequence::Join(const TweenHandle& tween) {
    if (detail::SequenceCore* seq = editable(_core))
        Insert(seq->LastAppendAt, tween);
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (detail::SequenceCore* seq = editable(_core)) {
        // A Join after an interval starts together with the gap, not after it.
        seq->LastAppendAt = seq->Length;
        seq->Length += std::max(seconds, 0.0f);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (detail::SequenceCore* seq = editable(_core)) {
        seq->LastAppendAt = seq->Length;
        // A callback takes no time, so whatever is appended next starts at the same moment.
        seq->Insert(seq->Length, nullptr, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float at, std::function<void()> callback) {
    // LastAppendAt is left alone, so a later Join still lines up with the last appended item.
    if (detail::SequenceCore* seq = editable(_core))
        seq->Insert(at, nullptr, std::move(callback));
    return *this;
}

// ---- factories ----

namespace Tweens {

Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
    return makeValue<float>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end,
         float duration) {
    return makeValue<Vector2>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end,
         float duration) {
    return makeValue<Vector3>(std::move(get), std::move(set), end, duration);
}
Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
    return makeValue<Color>(std::move(get), std::move(set), end, duration);
}

Tween Alpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
            float duration) {
    auto getAlpha = [get] { return get().a; };
    // The colour is read again at every pose, so changes made to its other channels meanwhile are
    // kept.
    auto setAlpha = [get, set](float a) { set(get().WithAlpha(a)); };
    return To(getAlpha, setAlpha, endAlpha, duration);
}

Tween Float(float from, float to, float duration, std::function<void(float)> onValue) {
    // The getter and the setter are separate closures, so the value lives in a shared float that
    // both keep alive.
    auto value = std::make_shared<float>(from);
    return To([value] { return *value; },
              [value, onValue = std::move(onValue)](float v) {
                  *value = v;
                  if (onValue)
                      onValue(v);
              },
              to, duration);
}

Tween Move(Transform& t, Vector3 end, float duration) {
    return onTransform(
        To([&t] { return t.Position(); }, [&t](Vector3 p) { t.SetPosition(p); }, end, duration), t);
}
Tween MoveX(Transform& t, float end, float duration) {
    // Reads the whole position at each pose and replaces only x, so a MoveX and a MoveY can run on
    // one transform together.
    auto set = [&t](float x) {
        Vector3 p = t.Position();
        p.x = x;
        t.SetPosition(p);
    };
    return onTransform(To([&t] { return t.Position().x; }, set, end, duration), t);
}
Tween MoveY(Transform& t, float end, float duration) {
    auto set = [&t](float y) {
        Vector3 p = t.Position();
        p.y = y;
        t.SetPosition(p);
    };
    return onTransform(To([&t] { return t.Position().y; }, set, end, duration), t);
}
Tween LocalMove(Transform& t, Vector3 end, float duration) {
    return onTransform(To([&t] { return t.LocalPosition(); },
                          [&t](Vector3 p) { t.SetLocalPosition(p); }, end, duration),
                       t);
}
Tween LocalMoveX(Transform& t, float end, float duration) {
    auto set = [&t](float x) {
        Vector3 p = t.LocalPosition();
        p.x = x;
        t.SetLocalPosition(p);
    };
    return onTransform(To([&t] { return t.LocalPosition().x; }, set, end, duration), t);
}
Tween LocalMoveY(Transform& t, float end, float duration) {
    auto set = [&t](float y) {
        Vector3 p = t.LocalPosition();
        p.y = y;
        t.SetLocalPosition(p);
    };
    return onTransform(To([&t] { return t.LocalPosition().y; }, set, end, duration), t);
}
Tween Scale(Transform& t, Vector3 end, float duration) {
    return onTransform(
        To([&t] { return t.LocalScale(); }, [&t](Vector3 s) { t.SetLocalScale(s); }, end, duration),
        t);
}
Tween Scale(Transform& t, float end, float duration) {
    return Scale(t, Vector3{end, end, end}, duration);
}
// The three angles are interpolated as a plain vector; no shortest turn is looked for.
Tween Rotate(Transform& t, Vector3 eulerEnd, float duration) {
    return onTransform(To([&t] { return t.EulerAngles(); },
                          [&t](Vector3 e) { t.SetEulerAngles(e); }, eulerEnd, duration),
                       t);
}
Tween LocalRotate(Transform& t, Vector3 eulerEnd, float duration) {
    return onTransform(To([&t] { return t.LocalEulerAngles(); },
                          [&t](Vector3 e) { t.SetLocalEulerAngles(e); }, eulerEnd, duration),
                       t);
}

// A zero-length tween: at the first Advance that finds the delay over it makes the call and
// completes. Even with a delay of 0 the call is not made at once.
Tween DelayedCall(float delay, std::function<void()> callback, bool realtime) {
    auto core = std::make_shared<detail::CallTween>();
    core->Action = std::move(callback);
    core->Delay = std::max(delay, 0.0f);
    core->Realtime = realtime;
    core->EaseType = Ease::Linear;
    return play<Tween>(std::move(core));
}

Sequence NewSequence() {
    return play<Sequence>(std::make_shared<detail::SequenceCore>());
}

// Returns how many tweens were ended, 0 when there is no world.
int Kill(const void* id, bool complete) {
    TweenManager* m = manager();
    return m ? m->Kill(id, complete) : 0;
}
int Complete(const void* id) {
    TweenManager* m = manager();
    return m ? m->Complete(id) : 0;
}
bool IsTweening(const void* id) {
    TweenManager* m = manager();
    return m && m->IsTweening(id);
}
void KillAll(bool complete) {
    if (TweenManager* m = manager())
        m->KillAll(complete);
}

}  // namespace Tweens

// ---- manager ----

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

void TweenManager::Add(std::shared_ptr<TweenCore> tween) {
    _tweens.push_back(std::move(tween));
}

void TweenManager::Advance(float gameDelta, float realDelta) {
    // Tweens made by callbacks during this pass first move in the next frame.
    const size_t count = _tweens.size();
    for (size_t i = 0; i < count; ++i) {
        // A callback may add tweens and so reallocate the list; the copied pointer keeps this core
        // valid throughout.
        std::shared_ptr<TweenCore> t = _tweens[i];
        if (t->Nested || t->Killed || t->Completed || t->Paused)
            continue;
        // An exception from a getter, setter or callback is caught here, so it does not end the
        // whole pass.
        try {
            t->Goto(t->Elapsed + (t->Realtime ? realDelta : gameDelta));
        } catch (const std::exception& e) {
            Log::Error(std::string("Tween stopped by an error: ") + e.what());
            t->Killed = true;  // a failing tween ends; the others go on
        } catch (...) {
            Log::Error("Tween stopped by an unknown error");
            t->Killed = true;
        }
    }
    // Ended tweens leave; OnKill fires for those that completed by themselves.
    std::vector<std::shared_ptr<TweenCore>> ended;
    std::erase_if(_tweens, [&](const std::shared_ptr<TweenCore>& t) {
        // Tweens taken over by a sequence leave the list here; they have not ended.
        if (t->Nested)
            return true;
        if (!t->Killed && !t->Completed)
            return false;
        // Those killed through a handle have already had their OnKill. Tweens ended by an error or
        // a lost link leave without one.
        if (!t->Killed)
            ended.push_back(t);
        return true;
    });
    // OnKill fires only after the list has been cleaned, because a callback may add tweens and
    // must not change the list during the erase.
    for (auto& t : ended) {
        t->Killed = true;
        t->Fire(detail::OnKillCb);
    }
}

int TweenManager::Kill(const void* id, bool complete) {
    int n = 0;
    // Completing or killing runs callbacks that may change the list, so the loop goes over a copy.
    const auto snapshot = _tweens;
    for (const auto& t : snapshot)
        if (!t->Nested && t->Id == id && !t->Killed && !t->Completed) {
            // Going through a handle gives the same order of completion and OnKill as a direct
            // call.
            Tween(t).Kill(complete);
            ++n;
        }
    return n;
}

int TweenManager::Complete(const void* id) {
    int n = 0;
    const auto snapshot = _tweens;
    for (const auto& t : snapshot)
        if (!t->Nested && t->Id == id && !t->Killed && !t->Completed) {
            Tween(t).Complete();
            ++n;
        }
    return n;
}

bool TweenManager::IsTweening(const void* id) const {
    // Ended tweens stay listed until the next Advance, so their flags have to be checked as well.
    return std::any_of(_tweens.begin(), _tweens.end(), [id](const auto& t) {
        return !t->Nested && t->Id == id && !t->Killed && !t->Completed;
    });
}

void TweenManager::KillAll(bool complete) {
    const auto snapshot = _tweens;
    // Ended tweens need no check here, since Kill ignores a tween that is not active.
    for (const auto& t : snapshot)
        if (!t->Nested)
            Tween(t).Kill(complete);
}

size_t TweenManager::ActiveCount() const {
    return size_t(std::count_if(_tweens.begin(), _tweens.end(), [](const auto& t) {
        return !t->Nested && !t->Killed && !t->Completed;
    }));
}

}  // namespace Engine
