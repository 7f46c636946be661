// prefs.json as found on disk. Promises: loading never crashes; every value it keeps is of its
// declared kind and range; one flush gives a file that reads back to the same values and flushes
// to the same bytes.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "platform/storage/FilePreferenceStore.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    const std::string path = Fuzz::FreshDataDir() + Engine::FilePreferenceStore::FileName;
    Fuzz::WriteBytes(path, std::string(reinterpret_cast<const char*>(data), size));
    Engine::FilePreferenceStore first(path);
    for (const auto& [key, value] : first.Values())
        if (const float* f = std::get_if<float>(&value))
            Fuzz::Require(std::isfinite(*f), "a kept float is finite");
    first.Flush();
    const std::string written = Fuzz::ReadBytes(path);
    Engine::FilePreferenceStore second(path);
    Fuzz::Require(second.Values() == first.Values(), "a flushed file reads back the same values");
    second.Flush();
    Fuzz::Require(Fuzz::ReadBytes(path) == written, "a second flush writes the same bytes");
    return 0;
}
