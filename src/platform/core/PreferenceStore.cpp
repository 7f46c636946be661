/*
 * Keeps preferences in a typed map and counts the writes that really alter it. The getters share
 * one lookup that falls back to the caller's default; the setters share store, which compares the
 * new value with the held one before it writes.
 */
#include "platform/core/PreferenceStore.h"

#include <cstring>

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

// Same type and same stored value; floats by their bits, so a NaN stored again is no change and
// -0 replacing 0 is one.
bool sameStoredValue(const MemoryPreferenceStore::Value& a, const MemoryPreferenceStore::Value& b) {
    // Checked first because std::get on b below throws when b holds another type.
    if (a.index() != b.index())
        return false;
    if (const float* f = std::get_if<float>(&a))
        return std::memcmp(f, &std::get<float>(b), sizeof(float)) == 0;
    return a == b;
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

void MemoryPreferenceStore::store(const std::string& key, Value value) {
    // try_emplace copies value, leaving it whole for the comparison and move below; a new key
    // counts as a change even when it holds 0.
    const auto [it, added] = _values.try_emplace(key, value);
    if (!added) {
        if (sameStoredValue(it->second, value))
            return;
        it->second = std::move(value);
    }
    ++_changes;
}

}  // namespace Engine
