/*
 * Shows the picture or word for a clear. The score and text components choose a sprite and give it
 * its native size, then hand over to a pop animator that runs one tween sequence: grow, hold, rise
 * while fading, hide. The pop's times shrink with reduced motion.
 */
#include "play/effects/ScoreAnimation.h"

#include <algorithm>

#include "platform/engine/render/RectTransform.h"
#include "play/effects/Motion.h"
#include "support/ui/AssetManager.h"

void PopAnimator::Trigger() {
    if (!Visual)
        return;
    ++_triggers;
    // A pop still running is killed first, so its closing callback can't hide the picture in the
    // middle of the new one.
    _sequence.Kill();
    Engine::Transform& t = Visual->GetTransform();
    auto* rect = Visual->GetComponent<Engine::RectTransform>();
    if (rect)
        rect->SetAnchoredPosition({0, 0});
    Visual->SetActive(true);
    t.SetLocalScale({0.4f, 0.4f, 1});
    if (Group)
        Group->Alpha = 1.0f;
    // Read after the anchored position is reset, so a pop cut short while rising doesn't make the
    // next one start higher.
    const Engine::Vector3 start = t.LocalPosition();
    const float time = Effect::Motion::TimeScale();
    // With the default Hold, full motion takes 0.22 + 0.55 + 0.3 = 1.07 s; the fade is joined to
    // the rise, so both share the last 0.3 s.
    _sequence = Engine::Tweens::NewSequence();
    _sequence.Append(Engine::Tweens::Scale(t, 1.0f, 0.22f * time).SetEase(Engine::Ease::OutBack))
        .AppendInterval(Hold * time)
        .Append(Engine::Tweens::LocalMove(t, start + Engine::Vector3{0, Rise, 0}, 0.3f * time))
        .Join(Engine::Tweens::Float(1.0f, 0.0f, 0.3f * time,
                                    [this](float a) {
                                        if (Group)
                                            Group->Alpha = a;
                                    }))
        .AppendCallback([this] { Visual->SetActive(false); })
        .SetLink(GetGameObject());
}

float ScoreAnimation::getScaleByCombo(int removedLineCount) {
    switch (removedLineCount) {
        case 3:
            return 1.05f;
        case 4:
            return 1.1f;
        case 5:
            return 1.2f;
        default:
            return removedLineCount >= 6 ? 1.3f : 1.0f;
    }
}

void ScoreAnimation::setScaleByCombo(int removedLineCount) {
    const float s = getScaleByCombo(removedLineCount);
    GetTransform().SetLocalScale({s, s, s});
}

void ScoreAnimation::setScore(int removedLineCount) {
    if (_scoreSprites.empty())
        return;
    const int count = static_cast<int>(_scoreSprites.size());
    // Counts past the list use the last picture: with 4 sprites, 6 lines give min(5, 3) = 3, while
    // 0 lines give -1, clamped to 0.
    _shownIndex = std::clamp(std::min(removedLineCount - 1, count - 1), 0, count - 1);
    if (_imgScore) {
        _imgScore->SetSprite(_scoreSprites[static_cast<size_t>(_shownIndex)]);
        _imgScore->SetNativeSize();
    }
}

void ScoreAnimation::triggerAnimation() {
    if (_animator)
        _animator->Trigger();
}

void ScoreAnimation::PlayAnimationAt(IBoardBlock&, int, int, int, int removedLineCount) {
    setScaleByCombo(removedLineCount);
    setScore(removedLineCount);
    triggerAnimation();
}

void ScoreAnimation::playAnimationWithScore(int removedLineCount) {
    setScore(removedLineCount);
    triggerAnimation();
}

void TextAnimation::PlayAnimation(IBoardBlock&, const std::string& text, int, int) {
    setText(text);
    // The sprite changes at once but the pop starts a second later; unlike the pop itself, this
    // delay isn't shortened by reduced motion.
    Invoke(
        [this] {
            if (_animator)
                _animator->Trigger();
        },
        1.0f);
}

void TextAnimation::setText(const std::string& text) {
    _text = text;
    if (!_complimentText)
        return;
    _complimentText->SetSprite(AssetManager::GetSprite("Texts/" + text));
    _complimentText->SetNativeSize();
}
