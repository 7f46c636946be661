#pragma once
// The platform's persistent key-value preference store: integers, floats and texts under text
// keys. A read of a missing key returns the caller's default. Writes reach the disk at Flush().
#include <cstdint>
#include <map>
#include <string>
#include <variant>

namespace Engine {

class PreferenceStore {
public:
    virtual ~PreferenceStore() = default;

    virtual int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const = 0;
    virtual float GetFloat(const std::string& key, float defaultValue = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key,
                                  const std::string& defaultValue = "") const = 0;
    virtual void SetInt(const std::string& key, int32_t value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual void Flush() = 0;
};

// Values held in memory, typed. A read with another type than the stored one returns the default,
// as a typed store does.
class MemoryPreferenceStore : public PreferenceStore {
public:
    using Value = std::variant<int32_t, float, std::string>;

    int32_t GetInt(const std::string& key, int32_t defaultValue = 0) const override;
    float GetFloat(const std::string& key, float defaultValue = 0.0f) const override;
    std::string GetString(const std::string& key,
                          const std::string& defaultValue = "") const override;
    void SetInt(const std::string& key, int32_t value) override { _values[key] = value; }
    void SetFloat(const std::string& key, float value) override { _values[key] = value; }
    void SetString(const std::string& key, const std::string& value) override {
        _values[key] = value;
    }
    bool HasKey(const std::string& key) const override { return _values.count(key) != 0; }
    void Flush() override { ++_flushCount; }

    int FlushCount() const { return _flushCount; }
    const std::map<std::string, Value>& Values() const { return _values; }

protected:
    std::map<std::string, Value> _values;
    int _flushCount = 0;
};

}  // namespace Engine
