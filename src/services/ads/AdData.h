#pragma once
// The ad configuration in use (the two ad unit identifiers) and the texts of the configuration
// keys and defaults.
#include <optional>
#include <string>

struct AdConstants {
    static constexpr const char* AdIds = "AdIds";
    static constexpr const char* BannerIDKey = "varnok_admob_banner_id";
    static constexpr const char* InterstitialIDKey = "varnok_admob_interstitial_id";
    static constexpr const char* PaddingBannerYValueKey = "varnok_padding_banner_y_value";
    static constexpr const char* ShowInterAtNMM = "varnok_show_inter_at_nmm";
    static constexpr const char* RefreshRateINTER = "varnok_refresh_rate_inter";
    // The game's own ad units; a remote value or the stored "AdIds" replaces them.
    static constexpr const char* DefaultBannerId = "tolvanis-banner-unit";
    static constexpr const char* DefaultInterstitialId = "tolvanis-interstitial-unit";
    static constexpr int DefaultRefreshRate = 120;
};

class AdData {
public:
    std::optional<std::string> BannerId;
    std::optional<std::string> InterstitialId;

    // {"BannerId":...,"InterstitialId":...}, compact, null for an absent identifier.
    std::string ToJsonString() const;
    // Takes the members of a JSON object that are present; nothing for a null text or a JSON
    // value that is not an object. Throws std::invalid_argument when the text is not JSON or a
    // member is neither text nor null.
    void LoadFromJson(const std::optional<std::string>& json);
};
