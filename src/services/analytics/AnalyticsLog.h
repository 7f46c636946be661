#pragma once
// The local analytics sink: one JSON object per line, appended and flushed as it happens so a
// test or an engineer can read the file while the game runs. Off until opened.
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace Analytics {

class AnalyticsLog {
public:
    // Appends to `path` (created when missing). False, with a warning, when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return _file.is_open(); }
    // Writes `entry` as one line; a failed write closes the log with one warning.
    void Write(const nlohmann::json& entry);

private:
    std::ofstream _file;
    std::string _path;
};

}  // namespace Analytics
