#pragma once

#include <filesystem>

#include "Generator.h"

namespace Assetgen {

// Contact sheets for reviewing the set by eye: "sheet.png" with every picture on a checker
// ground, and "tinted.png" with the board cell multiplied by each block colour.
void WritePreviews(const GeneratorOptions& options, const GeneratedSet& set,
                   const std::filesystem::path& folder);

}  // namespace Assetgen
