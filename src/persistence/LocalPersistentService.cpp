/*
 * Does the file work behind every record store: inspecting, reading, writing and setting files
 * aside. Each write takes a ticket from its file's shared order, is encrypted on the calling
 * thread, and then writes under that file's lock, directly or through the coalescer. The ticket
 * decides which text survives when writes overlap. Read failures are told apart by exception type,
 * because the store keeps a forbidden file but moves a damaged one aside.
 */
#include "persistence/LocalPersistentService.h"

#include <atomic>
#include <map>
#include <mutex>

#include "persistence/EncryptionUtil.h"
#include "platform/core/Log.h"
#include "platform/storage/FilePreferenceStore.h"
#include "platform/storage/Storage.h"
#include "platform/storage/WriteCoalescer.h"
#include "support/core/PreferenceKeys.h"

namespace ZUserData::RecordFile {

bool Exists(const std::string& path) {
    return Engine::Storage::Exists(path);
}

std::string NotARecordFile(const std::string& path, bool& unreadable) {
    const Engine::Storage::Entry entry = Engine::Storage::Inspect(path);
    // The store looks at this flag only when the returned text is not empty, so an entry that
    // cannot be inspected must carry a description or it would pass as an ordinary file.
    unreadable = entry.Kind == Engine::Storage::EntryKind::Unknown;
    const bool odd = entry.Kind == Engine::Storage::EntryKind::NotRegular || unreadable;
    return odd ? entry.Description : std::string();
}

std::string ReadJson(const std::string& path, bool encrypted) {
    Engine::Storage::ReadResult read = Engine::Storage::ReadAllText(path);
    // Must come before the general failure: the store catches UnreadableError separately and
    // leaves the file in place, while any other exception gets it moved aside.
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

namespace {

// The order of the writes of one file: tickets are handed out when a write is asked for; the
// file lock keeps two writers off the shared temporary file, and a write whose ticket is older
// than the last one written is dropped. Background writes go through the file's coalescer.
struct FileOrder {
    // Atomic because tickets are drawn without taking Lock; Written is read and changed only under
    // Lock. The first ticket is 1, so a Written of 0 means that nothing has landed yet.
    std::atomic<uint64_t> Asked{0};
    std::mutex Lock;
    uint64_t Written = 0;
    Engine::Storage::WriteCoalescer Background;
};

FileOrder& orderOf(const std::string& path) {
    static std::mutex tableLock;
    // Never destroyed: a background write may still be finishing while the process exits.
    static auto* table = new std::map<std::string, std::unique_ptr<FileOrder>>();
    const std::lock_guard guard(tableLock);
    // The key is the path text as given, so two spellings of one file would get separate locks and
    // tickets. Entries are never removed, which keeps the returned reference valid.
    auto& order = (*table)[path];
    if (!order)
        order = std::make_unique<FileOrder>();
    return *order;
}

std::optional<std::string> encryptedContent(const std::string& path, bool encrypted,
                                            const std::string& json) {
    // A failure becomes an empty result, so both kinds of write report false instead of throwing
    // into the caller's save.
    try {
        return encrypted ? EncryptionUtil::Encrypt(json) : json;
    } catch (const std::exception& error) {
        Engine::Log::Error("Cannot encrypt the record for " + path + ": " + error.what());
        return std::nullopt;
    }
}

bool writeInOrder(FileOrder& order, uint64_t ticket, const std::string& path,
                  const std::string& content, Engine::Storage::Sync sync) {
    const std::lock_guard guard(order.Lock);
    // Say a background write holds ticket 4 and a save with ticket 5 gets the lock first: Written
    // becomes 5, and ticket 4 then returns true without touching the file. A failed write leaves
    // Written alone, so an older text still waiting may land.
    if (ticket < order.Written)
        return true;  // a later write has already landed
    const Engine::Storage::WriteResult result =
        Engine::Storage::WriteAllTextAtomic(path, content, sync);
    if (!result.Ok) {
        Engine::Log::Error("Cannot write the record file " + path + " (" + result.Error +
                           "); the record stays in memory");
        return false;
    }
    order.Written = ticket;
    return true;
}

}  // namespace

bool WriteJson(const std::string& path, bool encrypted, const std::string& json,
               Engine::Storage::Sync sync) {
    FileOrder& order = orderOf(path);
    // Drawn before the encryption, so the order is that of the requests and not of how long each
    // takes to encrypt.
    const uint64_t ticket = ++order.Asked;
    const std::optional<std::string> content = encryptedContent(path, encrypted, json);
    // Waits for the file's lock, and so for a background write of the same file that is already
    // running.
    return content && writeInOrder(order, ticket, path, *content, sync);
}

std::future<bool> WriteJsonInBackground(const std::string& path, bool encrypted,
                                        const std::string& json) {
    FileOrder& order = orderOf(path);
    const uint64_t ticket = ++order.Asked;
    std::optional<std::string> content = encryptedContent(path, encrypted, json);
    if (!content) {
        std::promise<bool> failed;
        failed.set_value(false);
        return failed.get_future();
    }
    // Background writes come at every turn end; the next one, or the durable save at a pause or
    // quit, follows soon, so the directory entry is left to the file system's own commit.
    return order.Background.Post([&order, ticket, path, text = std::move(*content)] {
        return writeInOrder(order, ticket, path, text, Engine::Storage::Sync::DataOnly);
    });
}

void SetAside(const std::string& path, const std::string& reason) {
    const std::string aside = Engine::Storage::MoveAside(path);
    Engine::Log::Warning(
        "Record file " + path + " is damaged (" + reason + "); " +
        (aside.empty() ? std::string("it could not be moved aside") : "kept as " + aside) +
        "; starting with a new record");
}

void SetAsideRepaired(const std::string& path, const std::string& problems) {
    // The original has to be moved before the store saves the repaired record to the same path, or
    // the unreadable members would be overwritten.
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
    // The path itself is the preference key, so a file at another path starts with the flag unset;
    // a missing entry reads as 0.
    return Engine::Storage::Preferences().GetInt(path, 0) > 0;
}

void SetNoBackupFlag(const std::string& path) {
    auto& preferences = Engine::Storage::Preferences();
    preferences.SetInt(path, Prefs::NoBackupFlagValue);
    preferences.Flush();
}

}  // namespace ZUserData::RecordFile
