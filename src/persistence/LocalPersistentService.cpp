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

std::string NotARecordFile(const std::string& path, bool& unreadable) {
    const Engine::Storage::Entry entry = Engine::Storage::Inspect(path);
    unreadable = entry.Kind == Engine::Storage::EntryKind::Unknown;
    const bool odd = entry.Kind == Engine::Storage::EntryKind::NotRegular || unreadable;
    return odd ? entry.Description : std::string();
}

std::string ReadJson(const std::string& path, bool encrypted) {
    Engine::Storage::ReadResult read = Engine::Storage::ReadAllText(path);
    if (!read.Ok && read.PermissionDenied) {
        throw UnreadableError(read.Error);
    }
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

void SetAsideRepaired(const std::string& path, const std::string& problems) {
    const std::string aside = Engine::Storage::MoveAside(path);
    Engine::Log::Warning("Record file " + path + " has members that cannot be read (" + problems +
                         "); they take their default values, the rest is kept; " +
                         (aside.empty() ? std::string("the original could not be moved aside")
                                        : "the original is kept as " + aside));
}

void ReportUnreadable(const std::string& path, const std::string& reason) {
    Engine::Log::Warning("Record file " + path + " cannot be read (" + reason +
                         "); it is kept as it is and nothing is saved over it this session");
    Engine::Storage::Notify(
        "Your saved data cannot be read (no permission). Progress in this "
        "session will not be saved.");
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
