#pragma once

#include <cstdint>
#include <vector>

namespace Assetgen::Synth {

inline constexpr int SampleRate = 44100;
// Peak level every finished sound is scaled to: -3 dBFS.
inline constexpr double PeakLevel = 0.70794578;

using Samples = std::vector<float>;

enum class Wave { Sine, Triangle, SoftSquare, SoftSaw, Noise };

// One synthesised note. Its amplitude rises over `Attack`, falls exponentially with time
// constant `Decay` (0 = held), and fades to silence over the last `Release` seconds, so every
// voice starts and ends at zero.
struct Voice {
    double Start = 0.0;
    double Length = 0.2;
    double Frequency = 440.0;
    double FrequencyEnd = 0.0;  // glide target reached at the end; 0 keeps the pitch
    Wave Shape = Wave::Sine;
    double Gain = 1.0;
    double Attack = 0.004;
    double Decay = 0.0;
    double Release = 0.03;
    double FmRatio = 0.0;  // frequency-modulation partner for bell tones; 0 = none
    double FmIndex = 0.0;  // modulation depth at the start, decaying with the envelope
    double VibratoHz = 0.0;
    double VibratoDepth = 0.0;  // in semitones
    std::uint32_t Seed = 1;     // noise seed
};

// A buffer long enough for `seconds`, silent.
Samples Silence(double seconds);
double Seconds(const Samples& samples);
// Adds the voice to the buffer, growing it when the voice reaches past the end.
void Add(Samples& out, const Voice& voice);
// Frequency of a note `semitones` above A4 (440 Hz).
double Note(double semitones);

// In-place filters.
void LowPass(Samples& samples, double cutoffHz);
void HighPass(Samples& samples, double cutoffHz);
// A small room: mixes in a diffuse tail and extends the buffer by `tail` seconds.
void Reverb(Samples& samples, double mix, double tail);

// Wraps everything past `length` samples back onto the start, so a loop's ringing tails carry
// over its seam, and cuts the buffer to `length`.
void FoldLoop(Samples& samples, std::size_t length);

// The finishing pass every clip gets: DC removal, short fades at both ends (no clicks), and
// scaling to PeakLevel. A loop keeps its ends as they are, so the seam stays continuous.
void Finish(Samples& samples, bool loop = false);
double Peak(const Samples& samples);

}  // namespace Assetgen::Synth
