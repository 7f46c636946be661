// The remote configuration's answer (one JSON object of key -> value), checked against the
// game's defaults, then kept in the cache file and read back as the next run would. Promises:
// nothing crashes; a key with a default only ever holds its default's type; what is kept in the
// cache reads back to the same values.
#include <cstddef>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <variant>

#include "FuzzSupport.h"
#include "platform/services/remoteconfig/DesktopRemoteConfig.h"
#include "services/ads/AdData.h"

namespace {

using Engine::RemoteConfig::DesktopRemoteConfig;
using Engine::RemoteConfig::Value;

const Engine::RemoteConfig::Defaults& gameDefaults() {
    static const Engine::RemoteConfig::Defaults defaults = {
        {AdConstants::BannerIDKey, std::string(AdConstants::DefaultBannerId)},
        {AdConstants::InterstitialIDKey, std::string(AdConstants::DefaultInterstitialId)},
        {AdConstants::PaddingBannerYValueKey, int64_t(0)},
        {AdConstants::RefreshRateINTER, int64_t(AdConstants::DefaultRefreshRate)},
        {AdConstants::ShowInterAtNMM, false},
    };
    return defaults;
}

// The cache file's form: the values as one JSON object.
std::string asCache(const std::map<std::string, Value>& values) {
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& [key, value] : values)
        std::visit([&doc, &name = key](const auto& v) { doc[name] = v; }, value);
    return doc.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    const std::string body(reinterpret_cast<const char*>(data), size);
    std::map<std::string, Value> values;
    if (!DesktopRemoteConfig::ParseValues(body, gameDefaults(), values))
        return 0;
    for (const auto& [key, typed] : gameDefaults()) {
        const auto it = values.find(key);
        Fuzz::Require(it == values.end() || it->second.index() == typed.index(),
                      "a key with a default holds only its default's type");
    }
    // Keys that are not valid UTF-8 cannot be kept as they are; the rest must come back.
    const std::string cache = asCache(values);
    std::map<std::string, Value> again;
    Fuzz::Require(DesktopRemoteConfig::ParseValues(cache, {}, again), "the cache reads back");
    if (nlohmann::json::parse(cache, nullptr, false).size() == values.size() &&
        cache.find("\xEF\xBF\xBD") == std::string::npos)
        Fuzz::Require(again == values, "the cache reads back to the same values");
    return 0;
}
