/*
 * Writes a WAV file front to back in one pass, header first and samples after it. The sizes in the
 * header are worked out from the sample count beforehand, so nothing is patched later. A stream
 * error persists, so the check after the last sample also catches earlier failed writes.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace Assetgen {
namespace {

// Writes exactly four bytes, so the tag must have at least that many.
void put(std::ofstream& out, std::string_view tag) {
    out.write(tag.data(), 4);
}

// RIFF is little-endian regardless of the host.
void put(std::ofstream& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.put(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

void WriteWav(const std::filesystem::path& file, const Synth::Samples& samples) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    put(out, "RIFF");
    // The 36 bytes are WAVE (4), the format chunk (24) and the data chunk's header (8).
    put(out, 36 + dataBytes, 4);
    put(out, "WAVE");
    put(out, "fmt ");
    put(out, 16, 4);                     // format chunk size
    put(out, 1, 2);                      // PCM
    put(out, 1, 2);                      // mono
    put(out, Synth::SampleRate, 4);      // sample rate
    put(out, Synth::SampleRate * 2, 4);  // byte rate
    put(out, 2, 2);                      // block align
    put(out, 16, 2);                     // bits per sample
    put(out, "data");
    put(out, dataBytes, 4);
    for (float sample : samples) {
        const double clamped = std::clamp(static_cast<double>(sample), -1.0, 1.0);
        const auto value = static_cast<std::int16_t>(std::lround(clamped * 32767.0));
        // Going through 16 unsigned bits turns -1 into 0xFFFF.
        put(out, static_cast<std::uint16_t>(value), 2);
    }
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

}  // namespace Assetgen
