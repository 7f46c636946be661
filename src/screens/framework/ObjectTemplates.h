#pragma once
// Named object templates of the screen framework: "SceneTransition" (the overlay) and "Shield"
// (the dimming picture behind a popup's canvases). Each has a built-in look; the game may
// replace one before first use.
#include <string>

#include "platform/engine/core/objects/World.h"

namespace ZZ {

class ObjectTemplates {
public:
    // The template under `name`; an empty template (with an error) for an unknown name.
    static Engine::ObjectTemplate Get(const std::string& name);
    static void Set(const std::string& name, Engine::ObjectTemplate objectTemplate);
    // Back to the built-in templates.
    static void Restore();
};

}  // namespace ZZ
