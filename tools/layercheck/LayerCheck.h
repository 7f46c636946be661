#pragma once
// Reads the allowed layer graph from the conventions page and every #include under a source
// root, and reports each include that crosses layers along an edge the graph does not have.
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace LayerCheck {

// Layer path → the layers (and pseudo-layers "SDL", "web") its files may include.
using LayerGraph = std::map<std::string, std::set<std::string>>;

struct Violation {
    std::string File;  // relative to the source root
    int Line = 0;
    std::string Include;   // the included path as written
    std::string From, To;  // layers, To may be "SDL", "web" or "" (no layer)
};

// Parses the fenced ```layers block: one "layer : allowed…" line each. Throws
// std::runtime_error when the block is missing or a line is malformed.
LayerGraph ParseGraph(const std::string& conventionsText);

// The layer a path under the source root belongs to (the longest listed prefix), or "".
std::string LayerOf(const LayerGraph& graph, const std::string& relativePath);

// The pseudo-layer of a system include ("SDL", "web") or "" for any other header.
std::string ExternalLayerOf(const std::string& include);

// Every forbidden edge under sourceRoot, sorted by file and line. Files in no layer are
// reported too (From == ""), so a new folder cannot slip past the graph.
std::vector<Violation> Check(const LayerGraph& graph, const std::filesystem::path& sourceRoot);

std::string Describe(const Violation& violation);

}  // namespace LayerCheck
