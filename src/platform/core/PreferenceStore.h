#pragma once
// The platform's persistent key-value preference store: integers, floats and texts under text
// keys. A read of a missing key returns the caller's default. Writes reach the disk at Flush(),
// which may finish on a worker thread; FlushNow() returns only once they are there.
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
    // Persists every value soon: the write may still be under way when this returns, but a later
    // flush never lets it land over newer values.
    virtual void Flush() = 0;
    // Persists every value before it returns (going to the background, quitting): the process may
    // end right after.
    virtual void FlushNow() { Flush(); }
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
    void SetInt(const std::string& key, int32_t value) override { store(key, value); }
    void SetFloat(const std::string& key, float value) override { store(key, value); }
    void SetString(const std::string& key, const std::string& value) override { store(key, value); }
    bool HasKey(const std::string& key) const override { return _values.count(key) != 0; }
    void Flush() override { ++_flushCount; }

    int FlushCount() const { return _flushCount; }
    const std::map<std::string, Value>& Values() const { return _values; }
    // Counts the stores that changed a value: storing the value a key already holds (same type,
    // same value) is no change, so a flush after it has nothing to write.
    uint64_t Changes() const { return _changes; }

protected:
    std::map<std::string, Value> _values;
    int _flushCount = 0;
    uint64_t _changes = 0;

private:
    void store(const std::string& key, Value value);
};

}  // namespace Engine
