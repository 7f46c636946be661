#pragma once
// The lift of a picked-up block: instead of jumping to its held place above the pointer on the
// first move, the block glides there over a short time from where it rested, following the
// pointer as it goes; after that it sits exactly at the held place. Only what is drawn glides:
// the drop position is always computed from the pointer.
#include "platform/engine/core/math/Math.h"
#include "platform/engine/core/objects/GameObject.h"

class BlockComponent;

namespace Play {

class BlockLift : public Engine::Component {
public:
    static constexpr float GlideSeconds = 0.08f;

    // Starts the glide of `block` towards its held place `target` (world position).
    void Begin(BlockComponent& block, Engine::Vector3 target);
    // The pointer moved: the block's held place is now `target`. Places the block at once when it
    // is not gliding.
    void Follow(BlockComponent& block, Engine::Vector3 target);
    // The drag ended: the block is no longer moved by the lift.
    void Stop();
    bool Gliding() const { return _block != nullptr; }

    void Update() override;

private:
    void place();

    BlockComponent* _block = nullptr;
    Engine::Vector3 _from, _target;
    float _elapsed = 0;
};

}  // namespace Play
