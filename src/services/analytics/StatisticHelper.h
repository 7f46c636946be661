#pragma once
// Device information and time stamps for an analytics backend. Nothing in the game calls them
// yet; they are kept ready for one.
#include <cstdint>
#include <string>

namespace Analytics {

class StatisticHelper {
public:
    struct DeviceInfo {
        std::string Platform;
        std::string Version;
        std::string GameId;
        std::string UDID;
        std::string OSVersion;
        std::string Name;
        std::string Country;
    };

    // Created on first use and kept.
    static const DeviceInfo& GetDeviceInfo();
    static std::string GetPlatform();
    static std::string GetGameID();
    static std::string GetOSVersion();
    static std::string getProductName();
    // Whole seconds (truncated) since 1970-01-01 00:00 UTC, and the same as decimal text.
    static int64_t GetUnixTime();
    static std::string GetTimeStamp();
};

}  // namespace Analytics
