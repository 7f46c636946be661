// The command line: the input is split at NUL bytes into arguments. Promises: parsing never
// crashes or throws; it either ends the program (0 for help or version, 2 with a message) or
// hands over options that are all within their ranges.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "app/AppOptions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args{"tolvanis"};
    std::string current;
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current += static_cast<char>(data[i]);
        }
    }
    if (!current.empty())
        args.push_back(current);
    const App::ParseOutcome out = App::ParseArguments(args);
    if (out.ExitCode) {
        Fuzz::Require(*out.ExitCode == 0 || *out.ExitCode == 2, "exit status 0 or 2");
        Fuzz::Require(!out.Output.empty(), "an ending says why");
        return 0;
    }
    const App::AppOptions& o = out.Options;
    Fuzz::Require(o.WindowWidth >= 100 && o.WindowWidth <= 8192 && o.WindowHeight >= 100 &&
                      o.WindowHeight <= 8192,
                  "the window size is within 100..8192");
    for (const std::string* text : {&o.DataDir, &o.StartScene, &o.Screenshot, &o.AnalyticsLog})
        Fuzz::Require(text->find('\0') == std::string::npos, "texts carry no NUL");
    return 0;
}
