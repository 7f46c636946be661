/*
 * Turns the two ad unit identifiers into JSON text and back, with null standing for an absent one
 * in both directions.
 */
#include "services/ads/AdData.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

namespace {

nlohmann::json member(const std::optional<std::string>& value) {
    return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

// A missing name leaves the field as it was, while an explicit null clears it.
void take(const nlohmann::json& doc, const char* name, std::optional<std::string>& field) {
    const auto it = doc.find(name);
    if (it == doc.end())
        return;
    if (it->is_null())
        field.reset();
    else if (it->is_string())
        field = it->get<std::string>();
    else
        throw std::invalid_argument(std::string(name) + " is not a text");
}

}  // namespace

std::string AdData::ToJsonString() const {
    nlohmann::ordered_json doc;
    doc["BannerId"] = member(BannerId);
    doc["InterstitialId"] = member(InterstitialId);
    return doc.dump();
}

void AdData::LoadFromJson(const std::optional<std::string>& json) {
    if (!json)
        return;
    // The last argument turns off the parser's own exceptions, so bad text comes back as a
    // discarded value.
    const nlohmann::json doc = nlohmann::json::parse(*json, nullptr, false);
    if (doc.is_discarded())
        throw std::invalid_argument("not JSON");
    if (!doc.is_object())
        return;
    // This field is already changed if the next one throws, so a caller that catches must not
    // count on the old contents.
    take(doc, "BannerId", BannerId);
    take(doc, "InterstitialId", InterstitialId);
}
