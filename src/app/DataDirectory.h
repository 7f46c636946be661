#pragma once
// Which folder the game keeps its files in. A folder that cannot be made, entered or written
// (no permission, a name longer than the system allows, a symbolic-link loop, a file in its
// place) must not stop the game or swallow every save in silence: the next candidate is taken and
// the player is told.
#include <string>

namespace App {

struct DataDirectoryChoice {
    std::string Path;    // without a trailing separator
    std::string Notice;  // for the player (a toast), empty when the requested folder is used
};

// Why `dir` cannot hold the game's files, or empty text when it can: it is, or can be made, a
// directory in which this user may create files.
std::string UnusableDataDirectory(const std::string& dir);

// `requested` is the --data-dir option (empty: not given), `perUser` the platform's per-user
// folder (empty: there is none). When neither can be used, a private temporary folder keeps the
// run going, and nothing already stored is touched.
DataDirectoryChoice ChooseDataDirectory(const std::string& requested, const std::string& perUser);

}  // namespace App
