// The tolvanis program: parses the command line, boots the game and runs its main loop.
#include <cstdio>

#include "app/AppOptions.h"
#include "app/GameApp.h"
#include "platform/engine/core/runtime/Runtime.h"

int main(int argc, char** argv) {
    Engine::Runtime::MarkProcessStart();
    App::ParseOutcome parsed = App::ParseArguments(argc, argv);
    if (parsed.ExitCode) {
        std::fputs(parsed.Output.c_str(), *parsed.ExitCode == 0 ? stdout : stderr);
        return *parsed.ExitCode;
    }
    App::GameApp app(parsed.Options);
    if (!app.Boot())
        return 1;
    return app.Run();
}
