// tolvanis_assetgen: draws every picture and synthesises every sound the game loads, into one
// resource folder with a manifest.
//
//   tolvanis_assetgen --out DIR --bold DejaVuSans-Bold.ttf --regular DejaVuSans.ttf
//                     [--threads N] [--times on] [--preview DIR]
//
// --preview also writes contact sheets (every picture, and the cell tinted with the block
// palette) for looking the set over; they are not part of the resources.

#include <chrono>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <string_view>

#include "Generator.h"
#include "Preview.h"

namespace {

struct Arguments {
    Assetgen::GeneratorOptions Options;
    std::filesystem::path PreviewDir;
};

[[noreturn]] void usage(std::string_view problem) {
    std::cerr << "tolvanis_assetgen: " << problem << "\n"
              << "usage: tolvanis_assetgen --out DIR --bold FONT --regular FONT [--threads N] "
                 "[--times on] [--preview DIR]\n";
    std::exit(2);
}

Arguments parse(int argc, char** argv) {
    Arguments args;
    for (int i = 1; i < argc; ++i) {
        const std::string_view flag = argv[i];
        if (i + 1 >= argc) {
            usage("missing value after " + std::string(flag));
        }
        const char* value = argv[++i];
        if (flag == "--out") {
            args.Options.OutputDir = value;
        } else if (flag == "--bold") {
            args.Options.BoldFont = value;
        } else if (flag == "--regular") {
            args.Options.RegularFont = value;
        } else if (flag == "--threads") {
            args.Options.Threads = static_cast<unsigned>(std::stoul(value));
        } else if (flag == "--times") {
            args.Options.ReportTimes = std::string_view(value) == "on";
        } else if (flag == "--preview") {
            args.PreviewDir = value;
        } else {
            usage("unknown option " + std::string(flag));
        }
    }
    if (args.Options.OutputDir.empty() || args.Options.BoldFont.empty() ||
        args.Options.RegularFont.empty()) {
        usage("--out, --bold and --regular are required");
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    const Arguments args = parse(argc, argv);
    try {
        const auto start = std::chrono::steady_clock::now();
        const Assetgen::GeneratedSet set = Assetgen::Generate(args.Options);
        if (!args.PreviewDir.empty()) {
            Assetgen::WritePreviews(args.Options, set, args.PreviewDir);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        std::cout << "tolvanis_assetgen: " << set.Pictures.size() << " pictures, "
                  << set.Sounds.size() << " sounds in " << args.Options.OutputDir.string() << " ("
                  << took.count() << " s)\n";
    } catch (const std::exception& error) {
        std::cerr << "tolvanis_assetgen: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
