/*
 * Turns names into shared assets through one map for the whole program. A request checks the map
 * first, then runs the loader chosen by the requested type, and the result is stored under the
 * plain name, even when it is null. Because the type is not part of the key, each name holds one
 * asset of one type at a time. Sprites have a second path that decodes the raw bytes of a picture
 * file and stores only successes.
 */
#include "support/ui/AssetManager.h"

#include <filesystem>

#include "platform/core/Log.h"
#include "platform/engine/render/Resources.h"

namespace {

// Kept apart from the asset cache, so clearing the cache does not lose registered templates.
std::map<std::string, ZPool::PrefabPtr>& prefabs() {
    static std::map<std::string, ZPool::PrefabPtr> registered;
    return registered;
}

bool hasExtension(const std::string& name) {
    return std::filesystem::path(name).has_extension();
}

// The first of the candidate file names that exists, or empty.
std::string findFile(const std::string& name, std::initializer_list<const char*> extensions) {
    // A name with an extension is tried as it stands first. If "icon.png" does not exist, the loop
    // still goes on to "icon.png.qoi" and the rest.
    if (hasExtension(name) && Engine::Resources::Exists(name))
        return name;
    for (const char* extension : extensions) {
        const std::string candidate = name + extension;
        if (Engine::Resources::Exists(candidate))
            return candidate;
    }
    return {};
}

std::shared_ptr<Engine::Texture> loadTexture(const std::string& name) {
    // The packed copy the asset tool writes beside each picture loads several times faster.
    const std::string file = findFile(name, {".qoi", ".png", ".jpg"});
    return file.empty() ? nullptr : Engine::Texture::Load(Engine::Resources::PathOf(file));
}

}  // namespace

std::map<std::string, AssetManager::Entry>& AssetManager::_resourceCache() {
    static std::map<std::string, Entry> entries;
    return entries;
}

bool AssetManager::lookUp(const std::string& name, std::type_index type,
                          std::shared_ptr<void>& out) {
    auto it = _resourceCache().find(name);
    if (it == _resourceCache().end())
        return false;
    // An empty entry passes this check for every type: after a failed texture load, a sprite
    // request for the same name also gets null without a new search.
    if (it->second.Type != type && it->second.Asset) {
        Engine::Log::Error("Asset " + name + " is cached as " + it->second.Type.name() +
                           ", not as the requested " + type.name());
        // Answering true with a null asset keeps GetAsset from loading the other type and
        // overwriting the entry.
        out = nullptr;
        return true;
    }
    out = it->second.Asset;
    return true;
}

void AssetManager::store(const std::string& name, std::type_index type,
                         std::shared_ptr<void> asset) {
    // Entry has no default constructor, because std::type_index has none, so operator[] cannot be
    // used here.
    _resourceCache().insert_or_assign(name, Entry{type, std::move(asset)});
}

std::shared_ptr<void> AssetManager::load(const std::string& name, std::type_index type) {
    if (type == typeid(Engine::Texture))
        return loadTexture(name);
    if (type == typeid(Engine::Sprite))
        return Engine::Sprite::Create(loadTexture(name));
    if (type == typeid(TextAsset)) {
        const std::string file = findFile(name, {".json", ".txt"});
        auto text = file.empty() ? std::nullopt : Engine::Resources::ReadText(file);
        return text ? std::make_shared<TextAsset>(TextAsset{std::move(*text)}) : nullptr;
    }
    if (type == typeid(Engine::AudioClip)) {
        // "click" is looked for as "Sounds/click.wav", then "Sounds/click.ogg"; the clip itself is
        // given the bare name.
        const std::string file = findFile("Sounds/" + name, {".wav", ".ogg"});
        return file.empty() ? nullptr
                            : Engine::AudioClip::Load(Engine::Resources::PathOf(file), name);
    }
    if (type == typeid(ZPool::Prefab)) {
        auto it = prefabs().find(name);
        return it == prefabs().end() ? nullptr : it->second;
    }
    Engine::Log::Error("No loader for assets of type " + std::string(type.name()));
    return nullptr;
}

Engine::SpritePtr AssetManager::GetSprite(const std::string& assetPath) {
    std::shared_ptr<void> cached;
    if (lookUp(assetPath, typeid(Engine::Sprite), cached)) {
        return std::static_pointer_cast<Engine::Sprite>(cached);
    }
    // The test matches ".png" anywhere in the path, and a raw decode that fails is tried again on
    // the next call.
    if (assetPath.find(".png") != std::string::npos)
        return GetSpriteFromRawData(assetPath);
    return GetAsset<Engine::Sprite>(assetPath);
}

Engine::SpritePtr AssetManager::GetSpriteFromRawData(const std::string& rawFilePath) {
    std::shared_ptr<void> cached;
    if (lookUp(rawFilePath, typeid(Engine::Sprite), cached)) {
        return std::static_pointer_cast<Engine::Sprite>(cached);
    }
    const auto bytes = Engine::Resources::ReadBytes(rawFilePath);
    if (!bytes)
        return nullptr;
    auto picture = Engine::Texture::Decode(bytes->data(), bytes->size(), rawFilePath);
    if (!picture)
        return nullptr;
    auto sprite = Engine::Sprite::Create(std::move(picture), {0.5f, 0.5f});
    store(rawFilePath, typeid(Engine::Sprite), sprite);
    return sprite;
}

void AssetManager::UnloadAsset(const std::string& assetName) {
    // Drops only the cache's own reference; the next GetAsset of this name loads it again.
    _resourceCache().erase(assetName);
}

void AssetManager::ClearAllCachedAssets() {
    // Assets still used elsewhere stay alive through their holders; the rest are freed here.
    _resourceCache().clear();
}

void AssetManager::RegisterPrefab(const std::string& name, ZPool::PrefabPtr objectTemplate) {
    // Registering a name again replaces the template here, but an entry already cached under that
    // name stays until it is unloaded or cleared.
    prefabs()[name] = std::move(objectTemplate);
}

bool AssetManager::IsCached(const std::string& assetName) {
    // Names cached as empty count too.
    return _resourceCache().count(assetName) != 0;
}

size_t AssetManager::CachedCount() {
    return _resourceCache().size();
}
