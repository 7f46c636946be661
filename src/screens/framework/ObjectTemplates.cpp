/*
 * Keeps a table from names to the functions that build them, starting with two built-in entries
 * that can be replaced one by one. A lookup that finds nothing usable logs an error and hands back
 * a function that adds nothing, so the caller still gets something it can run.
 */
#include "screens/framework/ObjectTemplates.h"

#include <map>

#include "platform/core/Log.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/RectTransform.h"
#include "screens/framework/SceneTransition.h"

namespace ZZ {
namespace {

// A plain full-rectangle picture; the supporter colours and stretches it.
void buildShield(Engine::GameObject& root) {
    root.SetName("Shield");
    root.AddComponent<Engine::RectTransform>();
    root.AddComponent<Engine::Image>();
}

std::map<std::string, Engine::ObjectTemplate> builtIn() {
    return {{"SceneTransition", &SceneTransition::BuildTemplate}, {"Shield", &buildShield}};
}

// Filled on the first call, so a Set made earlier than any Get still lands on top of the built-in
// entries.
std::map<std::string, Engine::ObjectTemplate>& templates() {
    static std::map<std::string, Engine::ObjectTemplate> all = builtIn();
    return all;
}

}  // namespace

Engine::ObjectTemplate ObjectTemplates::Get(const std::string& name) {
    auto it = templates().find(name);
    // A name that was Set to an empty template is treated like an unknown one.
    if (it != templates().end() && it->second)
        return it->second;
    Engine::Log::Error("No object template \"" + name + "\"");
    return [](Engine::GameObject&) {};
}

void ObjectTemplates::Set(const std::string& name, Engine::ObjectTemplate objectTemplate) {
    templates()[name] = std::move(objectTemplate);
}

void ObjectTemplates::Restore() {
    templates() = builtIn();
}

}  // namespace ZZ
