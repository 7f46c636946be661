#pragma once
// The asset cache: named resources of the resource folder are loaded once and the same object is
// handed out afterwards. A name whose load found nothing is cached as empty, so a missing picture
// is looked for once per scene. The scene manager empties the cache after every scene load.
//
// Kinds: Engine::Sprite and Engine::Texture (PNG, ".png" added when the name has no extension),
// TextAsset (the file's text, ".json" or ".txt" added when needed), Engine::AudioClip ("Sounds/"
// name ".wav") and ZPool::Prefab (object templates registered by name).
#include <map>
#include <memory>
#include <string>
#include <typeindex>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/render/Sprite.h"
#include "support/ui/ObjectPool.h"

struct TextAsset {
    std::string Text;
};

class AssetManager {
public:
    template <class T>
    static std::shared_ptr<T> GetAsset(const std::string& assetName) {
        std::shared_ptr<void> asset;
        if (!lookUp(assetName, typeid(T), asset)) {
            asset = load(assetName, typeid(T));
            store(assetName, typeid(T), asset);
        }
        return std::static_pointer_cast<T>(asset);
    }

    // A cached sprite; else a ".png" path is decoded from its raw bytes; else a typed load.
    static Engine::SpritePtr GetSprite(const std::string& assetPath);
    // Decodes the file's bytes into a sprite (pivot at the centre) and caches it. Null, and
    // nothing cached, when the file is missing or is not a picture.
    static Engine::SpritePtr GetSpriteFromRawData(const std::string& rawFilePath);
    static void UnloadAsset(const std::string& assetName);
    static void ClearAllCachedAssets();

    // Object templates are code; they join the packaged resources under a name.
    static void RegisterPrefab(const std::string& name, ZPool::PrefabPtr objectTemplate);

    static bool IsCached(const std::string& assetName);
    static size_t CachedCount();

private:
    struct Entry {
        std::type_index Type;
        std::shared_ptr<void> Asset;
    };
    // True when cached; a cached entry of another type logs an error and answers empty.
    static bool lookUp(const std::string& name, std::type_index type, std::shared_ptr<void>& out);
    static std::shared_ptr<void> load(const std::string& name, std::type_index type);
    static void store(const std::string& name, std::type_index type, std::shared_ptr<void> asset);
    static std::map<std::string, Entry>& _resourceCache();
};
