/*
 * Glides a picked-up block from a fixed start point to a target that Follow may move, with elapsed
 * time alone setting the progress; a null _block means no glide, so Follow then places the block
 * directly and Update does nothing.
 */
#include "play/BlockLift.h"

#include <algorithm>

#include "platform/engine/core/animation/Ease.h"
#include "platform/engine/core/runtime/Time.h"
#include "play/BlockComponent.h"

namespace Play {

void BlockLift::Begin(BlockComponent& block, Engine::Vector3 target) {
    _block = &block;
    _from = block.GetTransform().Position();
    _target = target;
    _elapsed = 0;
}

void BlockLift::Follow(BlockComponent& block, Engine::Vector3 target) {
    if (_block == &block) {
        _target = target;
        place();
        return;
    }
    block.GetTransform().SetPosition(target);
}

void BlockLift::Stop() {
    _block = nullptr;
}

void BlockLift::Update() {
    if (!_block)
        return;
    _elapsed += Engine::Time::DeltaTime();
    place();
}

void BlockLift::place() {
    const float t = std::clamp(_elapsed / GlideSeconds, 0.0f, 1.0f);
    // Halfway through, at 0.04 s, OutQuad turns t = 0.5 into k = 0.75.
    const float k = Engine::Evaluate(Engine::Ease::OutQuad, t);
    _block->GetTransform().SetPosition(_from + (_target - _from) * k);
    if (t >= 1.0f)
        _block = nullptr;
}

}  // namespace Play
