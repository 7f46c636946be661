/*
 * Open starts a fresh append stream, Write turns each entry into one flushed line, and Close puts
 * the object back to its off state, in which Write returns at once.
 */
#include "services/analytics/AnalyticsLog.h"

#include "platform/core/Log.h"

namespace Analytics {

bool AnalyticsLog::Open(const std::string& path) {
    Close();
    _file.open(path, std::ios::out | std::ios::app);
    if (!_file.is_open()) {
        Engine::Log::Warning("Analytics log: cannot open \"" + path + "\"; events are not logged");
        return false;
    }
    _path = path;
    return true;
}

void AnalyticsLog::Close() {
    if (_file.is_open())
        _file.close();
    _path.clear();
}

void AnalyticsLog::Write(const nlohmann::json& entry) {
    if (!_file.is_open())
        return;
    // Replacement characters keep a line valid JSON even if a name carries broken UTF-8.
    _file << entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    _file.flush();
    if (!_file) {
        // The warning comes before Close, because Close clears the path that the message names.
        Engine::Log::Warning("Analytics log: writing to \"" + _path + "\" failed; log closed");
        Close();
    }
}

}  // namespace Analytics
