/*
 * Applies stored layout values to interface elements once, in Awake, using the entries whose
 * condition equals the current resolution type. Each entry names one property to set.
 */
#include "support/ui/UIAdjuster.h"

// Shared by all adjusters. It must be set before their Awake runs, as a later change does not
// apply the entries again.
ResolutionType UIAdjuster::currentResolutionType = ResolutionType::iPhone;

void UIAdjuster::Apply(const AdjustData& entry) {
    // Anchored position, offsets and size take only x and y; scale and local position use all
    // three components.
    const Engine::Vector2 xy{entry.Data.x, entry.Data.y};
    Engine::RectTransform* target = entry.Target;
    switch (entry.Type) {
        case AdjustableType::LocalScale:
            if (target)
                target->GetTransform().SetLocalScale(entry.Data);
            // Scale is the one case that also serves Target3D, and an entry with both targets
            // scales both.
            if (entry.Target3D)
                entry.Target3D->SetLocalScale(entry.Data);
            break;
        case AdjustableType::LocalPosition:
            if (target)
                target->GetTransform().SetLocalPosition(entry.Data);
            break;
        case AdjustableType::AnchorPosition:
            if (target)
                target->SetAnchoredPosition(xy);
            break;
        case AdjustableType::LocalOffsetMin:
            if (target)
                target->SetOffsetMin(xy);
            break;
        case AdjustableType::LocalOffsetMax:
            if (target)
                target->SetOffsetMax(xy);
            break;
        case AdjustableType::SizeDelta:
            if (target)
                target->SetSizeDelta(xy);
            break;
    }
}

void UIAdjuster::Awake() {
    for (const AdjustData& entry : UIObjects) {
        if (!entry.Target && !entry.Target3D)
            continue;
        if (entry.Condition == currentResolutionType)
            Apply(entry);
    }
}
