#pragma once
// The player's reduced-motion setting, read where effects start: with it on there is no camera
// shake and no wiggle of the line preview, and effects and block flights run in half their time.
// The turn's own waits (the pause after a clear before the refill, the no-more-moves sequence)
// keep their length: every effect only ends sooner inside them.
#include "board/view/TileComponent.h"
#include "board/view/TileControllerView.h"
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

namespace Effect::Motion {

// How long the bursts of a clearing cell live at full motion (seconds).
inline constexpr float BurstLifetime = 0.55f;

inline bool Reduced() {
    return Prefs::GetBool(Engine::Storage::Preferences(), Prefs::ReducedMotion);
}

// The factor on an effect's duration.
inline float TimeScale() {
    return Reduced() ? 0.5f : 1.0f;
}

// Gives the board's clear bursts their length, and the line preview its wiggle or none, for the
// setting as it now stands (it can change in the settings at any pause).
inline void ApplyToBoard(TileControllerView& view) {
    view.WiggleLines = !Reduced();
    const float lifetime = BurstLifetime * TimeScale();
    for (TileComponent* tile : view.Cells())
        if (tile)
            for (Engine::ParticleSystem* burst : {tile->BlockEffectSmall, tile->BlockEffectBig})
                if (burst)
                    burst->Settings.Lifetime = lifetime;
}

}  // namespace Effect::Motion
