/*
 * Finds includes that cross layers without permission. ParseGraph turns the conventions text into
 * a map from layer to permitted targets, and Check applies that map to the source files in path
 * order. For each include, the including file and the included path are both mapped to layers, and
 * the pair is looked up in the graph. Includes are read line by line as text, without
 * preprocessing, so one inside a disabled #if block counts too.
 */
#include "LayerCheck.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <sstream>
#include <stdexcept>

namespace LayerCheck {

namespace fs = std::filesystem;

namespace {

// Dropping the carriage return lets pages with Windows line endings parse the same way.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::vector<std::string> words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> out;
    for (std::string word; in >> word;)
        out.push_back(word);
    return out;
}

bool isSource(const fs::path& path) {
    const std::string ext = path.extension().string();
    return ext == ".h" || ext == ".hpp" || ext == ".cpp" || ext == ".cc" || ext == ".inl";
}

void checkFile(const LayerGraph& graph, const fs::path& root, const fs::path& file,
               std::vector<Violation>& out) {
    // Group 1 is the opening delimiter and group 2 the path; static, so the pattern is compiled
    // once and not per file.
    static const std::regex includeLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    const std::string relative = fs::relative(file, root).generic_string();
    const std::string from = LayerOf(graph, relative);
    std::ifstream in(file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (!std::regex_search(line, match, includeLine))
            continue;
        const std::string include = match[2];
        // External names are tried first, so an include that starts like one is never looked up as
        // a folder.
        std::string to = ExternalLayerOf(include);
        if (to.empty())
            to = LayerOf(graph, include);
        if (to.empty() && match[1] == "\"" && !fs::exists(root / include))
            continue;  // a header beside the file or from a library
        if (to.empty() || to == from)
            continue;
        // The empty test must come first, because at() throws for a missing key. Any other from
        // was returned by LayerOf and so is in the graph.
        if (from.empty() || !graph.at(from).contains(to))
            out.push_back({relative, number, include, from, to});
    }
}

}  // namespace

LayerGraph ParseGraph(const std::string& conventionsText) {
    std::istringstream in(conventionsText);
    LayerGraph graph;
    bool inBlock = false, sawBlock = false;
    for (std::string line; std::getline(in, line);) {
        const std::string text = trim(line);
        if (!inBlock) {
            inBlock = text == "```layers";
            sawBlock = sawBlock || inBlock;
            continue;
        }
        // Reading stops at the closing fence, so a second block is ignored.
        if (text == "```")
            break;
        if (text.empty())
            continue;
        const auto colon = text.find(':');
        if (colon == std::string::npos)
            throw std::runtime_error("layer line without ':': " + text);
        const std::string layer = trim(text.substr(0, colon));
        if (layer.empty() || graph.contains(layer))
            throw std::runtime_error("empty or repeated layer: " + text);
        // Creates the entry even when no targets follow, so "core:" declares a layer that may
        // include no other.
        auto& allowed = graph[layer];
        for (const std::string& target : words(text.substr(colon + 1)))
            allowed.insert(target);
    }
    if (!sawBlock || graph.empty())
        throw std::runtime_error("no ```layers block");
    // Targets are checked only after the whole block is read, so a layer may name one listed
    // further down.
    for (const auto& [layer, allowed] : graph)
        for (const std::string& target : allowed)
            if (target != "SDL" && target != "web" && !graph.contains(target))
                throw std::runtime_error(layer + " names an unknown layer " + target);
    return graph;
}

std::string LayerOf(const LayerGraph& graph, const std::string& relativePath) {
    std::string best;
    for (const auto& entry : graph) {
        const std::string& layer = entry.first;
        // The slash test stops "play" from claiming "playful/A.h". The size test comes first and
        // keeps the index in range.
        const bool prefix = relativePath.size() > layer.size() &&
                            relativePath.compare(0, layer.size(), layer) == 0 &&
                            relativePath[layer.size()] == '/';
        // With both "screens" and "screens/popups" listed, "screens/popups/A.h" belongs to the
        // longer one.
        if (prefix && layer.size() > best.size())
            best = layer;
    }
    return best;
}

std::string ExternalLayerOf(const std::string& include) {
    if (include.starts_with("SDL2/") || include.starts_with("SDL"))
        return "SDL";
    if (include.starts_with("emscripten"))
        return "web";
    return "";
}

std::vector<Violation> Check(const LayerGraph& graph, const fs::path& sourceRoot) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(sourceRoot))
        if (entry.is_regular_file() && isSource(entry.path()))
            files.push_back(entry.path());
    // Directory iteration has no fixed order; sorting makes the report the same on every run.
    std::sort(files.begin(), files.end());
    std::vector<Violation> out;
    for (const fs::path& file : files)
        checkFile(graph, sourceRoot, file, out);
    return out;
}

std::string Describe(const Violation& violation) {
    std::string from = violation.From.empty() ? "(no layer)" : violation.From;
    return violation.File + ":" + std::to_string(violation.Line) + ": " + from +
           " may not include " + violation.To + " (#include \"" + violation.Include + "\")";
}

}  // namespace LayerCheck
