#include "platform/core/PreferenceStore.h"

namespace Engine {
namespace {

template <typename T>
T read(const std::map<std::string, MemoryPreferenceStore::Value>& values, const std::string& key,
       const T& defaultValue) {
    auto it = values.find(key);
    if (it == values.end())
        return defaultValue;
    if (const T* v = std::get_if<T>(&it->second))
        return *v;
    return defaultValue;
}

}  // namespace

int32_t MemoryPreferenceStore::GetInt(const std::string& key, int32_t defaultValue) const {
    return read(_values, key, defaultValue);
}

float MemoryPreferenceStore::GetFloat(const std::string& key, float defaultValue) const {
    return read(_values, key, defaultValue);
}

std::string MemoryPreferenceStore::GetString(const std::string& key,
                                             const std::string& defaultValue) const {
    return read(_values, key, defaultValue);
}

}  // namespace Engine
