#pragma once
// Writes short 16-bit mono WAV files, for tests that need real sound files.
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace AudioTest {

inline void WriteWav(const std::string& path, const std::vector<int16_t>& samples, int rate) {
    const uint32_t dataBytes = uint32_t(samples.size() * 2);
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

// A 440 Hz tone at another rate than the mix's, so playing it needs a conversion.
inline void WriteTone(const std::string& path, float seconds = 0.2f, int rate = 22050) {
    std::vector<int16_t> samples(size_t(seconds * float(rate)));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(8000 * std::sin(6.2831853 * 440.0 * double(i) / rate));
    WriteWav(path, samples, rate);
}

// Every sample at one level, at the mix's own rate: what the mix makes of it can be told exactly.
inline void WriteLevel(const std::string& path, int16_t level, float seconds) {
    constexpr int Rate = 44100;
    WriteWav(path, std::vector<int16_t>(size_t(seconds * float(Rate)), level), Rate);
}

}  // namespace AudioTest
