#pragma once
// The player's reduced-motion setting, read where effects start: with it on there is no camera
// shake and effects run in a shorter time.
#include "platform/storage/FilePreferenceStore.h"
#include "support/core/PreferenceKeys.h"

namespace Effect::Motion {

inline bool Reduced() {
    return Prefs::GetBool(Engine::Storage::Preferences(), Prefs::ReducedMotion);
}

// The factor on an effect's duration.
inline float TimeScale() {
    return Reduced() ? 0.5f : 1.0f;
}

}  // namespace Effect::Motion
