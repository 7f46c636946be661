/*
 * Collects facts about the build and the machine and reads the clock as whole Unix seconds.
 * GetDeviceInfo gathers its values through the other getters once and then hands out the same
 * object.
 */
#include "services/analytics/StatisticHelper.h"

#include <sys/utsname.h>

#include <chrono>
#include <fstream>
#include <optional>

#include "platform/core/BuildInfo.h"
#include "services/analytics/TrackingManager.h"

namespace Analytics {
namespace {

// The machine's identifier where the system keeps one; empty otherwise.
std::string deviceIdentifier() {
    std::ifstream file("/etc/machine-id");
    std::string id;
    std::getline(file, id);
    return id;
}

}  // namespace

const StatisticHelper::DeviceInfo& StatisticHelper::GetDeviceInfo() {
    // The values are matched to DeviceInfo's fields by position, so a field added or moved there
    // must be added or moved here too.
    static const DeviceInfo info{
        GetPlatform(),  Engine::BuildInfo::Version, GetGameID(), deviceIdentifier(),
        GetOSVersion(), getProductName(),           ""};
    return info;
}

std::string StatisticHelper::GetPlatform() {
    return "Android";
}
std::string StatisticHelper::GetGameID() {
    return "4QRVM.A";
}
std::string StatisticHelper::getProductName() {
    return "Marlowen";
}

std::string StatisticHelper::GetOSVersion() {
    utsname name{};
    // A failed uname call gives an empty text instead of a half-filled one.
    if (uname(&name) != 0)
        return {};
    return std::string(name.sysname) + " " + name.release;
}

int64_t StatisticHelper::GetUnixTime() {
    using namespace std::chrono;
    return floor<seconds>(TrackingManager::Now().Instant).time_since_epoch().count();
}

std::string StatisticHelper::GetTimeStamp() {
    return std::to_string(GetUnixTime());
}

}  // namespace Analytics
