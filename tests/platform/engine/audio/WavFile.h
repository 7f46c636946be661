#pragma once
// Writes a short tone as a 16-bit mono WAV file, for tests that need a real sound file.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace AudioTest {

inline void WriteTone(const std::string& path, float seconds = 0.2f, int rate = 22050) {
    const uint32_t frames = uint32_t(seconds * float(rate));
    std::vector<int16_t> samples(frames);
    for (uint32_t i = 0; i < frames; ++i) {
        samples[i] = int16_t(8000 * std::sin(6.2831853 * 440.0 * double(i) / rate));
    }
    const uint32_t dataBytes = frames * 2;
    std::ofstream out(path, std::ios::binary);
    auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(uint32_t(rate));
    u32(uint32_t(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(dataBytes));
}

}  // namespace AudioTest
