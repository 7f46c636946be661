#pragma once

#include <filesystem>

#include "Synth.h"

namespace Assetgen {

// Writes 16-bit PCM mono at Synth::SampleRate; samples are clamped to -1..1. Throws on failure.
void WriteWav(const std::filesystem::path& file, const Synth::Samples& samples);

}  // namespace Assetgen
