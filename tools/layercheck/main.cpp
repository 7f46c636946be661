// tolvanis_layercheck CONVENTIONS.md SRC_DIR: exits 1 and lists every include that crosses the
// allowed layer graph, 0 when there is none, 2 on a usage or parse error.
#include <fstream>
#include <iostream>
#include <sstream>

#include "LayerCheck.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: tolvanis_layercheck CONVENTIONS.md SRC_DIR\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 2;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        const auto violations = LayerCheck::Check(LayerCheck::ParseGraph(text.str()), argv[2]);
        for (const auto& violation : violations)
            std::cout << LayerCheck::Describe(violation) << "\n";
        std::cout << violations.size() << " forbidden include(s)\n";
        return violations.empty() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "layer check: " << error.what() << "\n";
        return 2;
    }
}
