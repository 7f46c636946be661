#pragma once
// The floating bonus picture after a clear ("+10", "+30", ...), bigger for bigger combos, and the
// compliment word ("great", "amazing", ...) after three or more lines. Each pops in over the board
// and fades away; the picture element sits on a child so the combo scale and the pop combine.
#include <string>
#include <vector>

#include "board/BoardBlock.h"
#include "platform/engine/core/animation/Tween.h"
#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Graphic.h"

// Plays the pop of a picture: grow in, hold, fade out, then hide.
class PopAnimator : public Engine::Component {
public:
    Engine::GameObject* Visual = nullptr;
    Engine::CanvasGroup* Group = nullptr;
    float Hold = 0.55f;
    float Rise = 60.0f;  // canvas units it drifts upwards

    void Trigger();
    bool IsPlaying() const { return _sequence.IsActive(); }
    int TriggerCount() const { return _triggers; }

private:
    Engine::Sequence _sequence;
    int _triggers = 0;
};

class ScoreAnimation : public Engine::Component {
public:
    Engine::Image* _imgScore = nullptr;
    std::vector<Engine::SpritePtr> _scoreSprites;  // entry 0 for one line, 1 for two, ...
    PopAnimator* _animator = nullptr;

    static float getScaleByCombo(int removedLineCount);
    void setScaleByCombo(int removedLineCount);
    void setScore(int removedLineCount);
    void triggerAnimation();
    void PlayAnimationAt(IBoardBlock& block, int row, int col, int score, int removedLineCount);
    void playAnimationWithScore(int removedLineCount);
    int ShownSpriteIndex() const { return _shownIndex; }

private:
    int _shownIndex = -1;
};

class TextAnimation : public Engine::Component {
public:
    Engine::Image* _complimentText = nullptr;
    PopAnimator* _animator = nullptr;

    void PlayAnimation(IBoardBlock& block, const std::string& text, int row, int col);
    void setText(const std::string& text);
    const std::string& ShownText() const { return _text; }

private:
    std::string _text;
};

// A list of pictures kept together as one asset.
class GOImageData {
public:
    std::vector<Engine::SpritePtr> _images;
    const std::vector<Engine::SpritePtr>& Images() const { return _images; }
    Engine::SpritePtr ImageAt(int index) const {
        return index >= 0 && index < static_cast<int>(_images.size()) ? _images[size_t(index)]
                                                                      : nullptr;
    }
};
