#pragma once
// Moves or resizes UI elements for the screen's resolution class, chosen at start-up: each entry
// names an element, the class it applies to, what it changes and the value. Runs once, when the
// adjuster is created; elements keep their authored layout unless an entry for the current class
// changes it.
#include <vector>

#include "platform/engine/core/objects/GameObject.h"
#include "platform/engine/render/RectTransform.h"

enum class ResolutionType { iPhone = 0, iPhoneX = 1, iPad = 2 };

enum class AdjustableType {
    LocalScale = 0,
    LocalPosition = 1,
    AnchorPosition = 2,
    LocalOffsetMin = 3,
    LocalOffsetMax = 4,
    SizeDelta = 5
};

struct AdjustData {
    Engine::RectTransform* Target = nullptr;
    Engine::Transform* Target3D = nullptr;
    ResolutionType Condition = ResolutionType::iPhone;
    AdjustableType Type = AdjustableType::LocalScale;
    Engine::Vector3 Data;
};

class UIAdjuster : public Engine::Component {
public:
    explicit UIAdjuster(std::vector<AdjustData> objects) : UIObjects(std::move(objects)) {}

    std::vector<AdjustData> UIObjects;
    static ResolutionType currentResolutionType;

    static void Apply(const AdjustData& entry);

protected:
    void Awake() override;
};
