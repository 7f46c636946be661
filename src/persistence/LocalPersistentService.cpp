#include "persistence/LocalPersistentService.h"

#include "persistence/EncryptionUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/Storage.h"
#include "support/core/PreferenceKeys.h"

namespace ZUserData::RecordFile {

bool Exists(const std::string& path) {
    return Engine::Storage::Exists(path);
}

std::string ReadJson(const std::string& path, bool encrypted) {
    Engine::Storage::ReadResult read = Engine::Storage::ReadAllText(path);
    if (!read.Ok) {
        throw std::runtime_error("cannot read: " + read.Error);
    }
    if (!encrypted) {
        return std::move(read.Text);
    }
    if (read.Text.empty()) {
        throw DecryptionError("the file is empty");
    }
    return EncryptionUtil::Decrypt(read.Text);
}

bool WriteJson(const std::string& path, bool encrypted, const std::string& json) {
    std::string content;
    try {
        content = encrypted ? EncryptionUtil::Encrypt(json) : json;
    } catch (const std::exception& error) {
        Engine::Log::Error("Cannot encrypt the record for " + path + ": " + error.what());
        return false;
    }
    const Engine::Storage::WriteResult result = Engine::Storage::WriteAllTextAtomic(path, content);
    if (!result.Ok) {
        Engine::Log::Error("Cannot write the record file " + path + " (" + result.Error +
                           "); the record stays in memory");
    }
    return result.Ok;
}

void SetAside(const std::string& path, const std::string& reason) {
    const std::string aside = Engine::Storage::MoveAside(path);
    Engine::Log::Warning(
        "Record file " + path + " is damaged (" + reason + "); " +
        (aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside) +
        "; starting with a new record");
}

bool IsNoBackupFlagSet(const std::string& path) {
    return Engine::Storage::Preferences().GetInt(path, 0) > 0;
}

void SetNoBackupFlag(const std::string& path) {
    auto& preferences = Engine::Storage::Preferences();
    preferences.SetInt(path, Prefs::NoBackupFlagValue);
    preferences.Flush();
}

}  // namespace ZUserData::RecordFile
