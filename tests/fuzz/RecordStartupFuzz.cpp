// A record file through the data services' start-up and back. The first byte picks the file
// (profile, tracking record, saved game) and whether the rest is taken as the record's JSON
// (encrypted as the game writes it) or as the file's raw bytes. Promises: the start ends with
// every service present, and every file it leaves reads back strictly and passes its check.
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "FuzzSupport.h"
#include "persistence/EncryptionUtil.h"
#include "persistence/GameDataFormat.h"
#include "persistence/GameProfiles.h"
#include "persistence/JsonService.h"
#include "persistence/ProfileData.h"
#include "persistence/TestHost.h"
#include "platform/storage/Storage.h"
#include "support/core/Constants.h"

namespace {

template <class T>
void requireReadable(const std::string& path) {
    const std::string text = Fuzz::ReadBytes(path);
    Fuzz::Require(!text.empty(), "the start leaves every record file");
    std::unique_ptr<T> record;
    try {
        record = ZUserData::JsonService::ToObject<T>(ZUserData::EncryptionUtil::Decrypt(text));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.what());
        Fuzz::Require(false, "what the game writes, it reads back");
    }
    Fuzz::Require(record != nullptr, "a written record is never null");
    if constexpr (std::is_same_v<T, ZUserData::GameData>)
        Fuzz::Require(!ZUserData::CheckGameDataShape(*record),
                      "a written saved game has its shape");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::Quiet();
    if (size == 0)
        return 0;
    const std::string dir = Fuzz::FreshDataDir();
    Engine::Storage::SetDataDirectory(dir);
    const char* files[] = {Constants::FilePaths::Profile, Constants::FilePaths::Tracking,
                           Constants::FilePaths::DataGame};
    const std::string path = dir + files[data[0] % 3];
    const std::string body(reinterpret_cast<const char*>(data) + 1, size - 1);
    if (data[0] & 0x80)
        Fuzz::WriteBytes(path, body);
    else if (!body.empty())
        Fuzz::WriteBytes(path, ZUserData::EncryptionUtil::Encrypt(body));

    {
        TestHost host;
        bool done = false;
        host.Scheduler.Start(Profile::GameProfiles::Init(host), nullptr,
                             [&done](std::exception_ptr error) {
                                 Fuzz::Require(!error, "the start-up initialisation never fails");
                                 done = true;
                             });
        for (int frame = 0; frame < 10 && !done; ++frame)
            host.Frame();
        Fuzz::Require(done, "the start-up initialisation ends");
        Fuzz::Require(Profile::GameProfiles::ProfileService() &&
                          Profile::GameProfiles::TrackingService() &&
                          Profile::GameProfiles::GameDataService(),
                      "every service is present after the start");
        // A quit writes every record back from memory.
        host.Quit();
        Profile::GameProfiles::ProfileService()->SaveProfileData();
        Profile::GameProfiles::Reset();
    }
    requireReadable<Profile::ProfileData>(dir + Constants::FilePaths::Profile);
    requireReadable<Profile::TrackingData>(dir + Constants::FilePaths::Tracking);
    requireReadable<ZUserData::GameData>(dir + Constants::FilePaths::DataGame);
    return 0;
}
