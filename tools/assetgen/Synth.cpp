/*
 * Builds sounds as mono float buffers: voices are summed in, the buffer is shaped in place, and a
 * finishing pass sets the level. For each sample Add takes an envelope, a pitch and a wave value
 * from the helpers and mixes in their product, so voices may overlap and the sum may pass 1 until
 * Finish scales it. Filters and reverb keep their state in locals, so each call starts from
 * silence. For a loop, FoldLoop has to come before Finish, because folding sums samples and so
 * changes the peak.
 */
#include "Synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace Assetgen::Synth {
namespace {

constexpr double twoPi = 2.0 * std::numbers::pi;

// A cheap deterministic white-noise source (xorshift32) in -1..1.
class Noise {
public:
    // Xorshift maps zero to zero for ever, so a zero seed is replaced; from any other value the
    // state never reaches zero.
    explicit Noise(std::uint32_t seed) : _state(seed == 0 ? 0x9E3779B9u : seed) {}
    double Next() {
        _state ^= _state << 13;
        _state ^= _state >> 17;
        _state ^= _state << 5;
        return static_cast<double>(_state) / 2147483647.5 - 1.0;
    }

private:
    std::uint32_t _state;
};

// Phase counts cycles, not radians, and only its fraction matters. Modulation can push it below
// zero, and floor handles that too: -0.25 becomes 0.75.
double waveAt(Wave shape, double phase) {
    const double p = phase - std::floor(phase);
    switch (shape) {
        case Wave::Sine:
            return std::sin(twoPi * p);
        case Wave::Triangle:
            return 1.0 - 4.0 * std::abs(p - 0.5);
        case Wave::SoftSquare:
            // A few odd harmonics only: square-like body without the harsh top end.
            return (std::sin(twoPi * p) + std::sin(3.0 * twoPi * p) / 3.0 +
                    std::sin(5.0 * twoPi * p) / 5.0) *
                   0.8;
        case Wave::SoftSaw:
            return (std::sin(twoPi * p) + std::sin(2.0 * twoPi * p) / 2.0 +
                    std::sin(3.0 * twoPi * p) / 3.0 + std::sin(4.0 * twoPi * p) / 4.0) *
                   0.6;
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// Multiplies independent factors for attack, decay and release. Decay runs from t = 0, not from
// the end of the attack, so a slow attack peaks below 1. With Length 0.2 and Release 0.03, t =
// 0.185 is halfway through the release and gives a factor of 0.5.
double envelopeAt(const Voice& voice, double t) {
    double level = 1.0;
    if (voice.Attack > 0.0 && t < voice.Attack) {
        const double x = t / voice.Attack;
        level *= std::sin(x * std::numbers::pi / 2.0) * std::sin(x * std::numbers::pi / 2.0);
    }
    if (voice.Decay > 0.0) {
        level *= std::exp(-t / voice.Decay);
    }
    const double untilEnd = voice.Length - t;
    if (voice.Release > 0.0 && untilEnd < voice.Release) {
        const double x = std::max(0.0, untilEnd / voice.Release);
        level *= 0.5 - 0.5 * std::cos(x * std::numbers::pi);
    }
    return level;
}

double frequencyAt(const Voice& voice, double t) {
    double frequency = voice.Frequency;
    if (voice.FrequencyEnd > 0.0) {
        // Exponential glide: equal pitch steps in equal times.
        frequency *= std::pow(voice.FrequencyEnd / voice.Frequency, t / voice.Length);
    }
    if (voice.VibratoDepth > 0.0) {
        // The swing is symmetric in pitch, not in Hz: a depth of 12 moves between half and double
        // the frequency.
        frequency *=
            std::pow(2.0, voice.VibratoDepth / 12.0 * std::sin(twoPi * voice.VibratoHz * t));
    }
    return frequency;
}

}  // namespace

Samples Silence(double seconds) {
    return Samples(static_cast<std::size_t>(std::lround(seconds * SampleRate)), 0.0f);
}

double Seconds(const Samples& samples) {
    return static_cast<double>(samples.size()) / SampleRate;
}

double Note(double semitones) {
    return 440.0 * std::pow(2.0, semitones / 12.0);
}

void Add(Samples& out, const Voice& voice) {
    // Start 0.5 and Length 0.2 give first 22050 and count 8820, so the buffer must hold 30870
    // samples. Neither time may be negative, as both become unsigned.
    const auto first = static_cast<std::size_t>(std::lround(voice.Start * SampleRate));
    const auto count = static_cast<std::size_t>(std::lround(voice.Length * SampleRate));
    if (out.size() < first + count) {
        out.resize(first + count, 0.0f);
    }
    Noise noise(voice.Seed);
    // Phases are summed step by step because the frequency may change at each sample; frequency
    // times t would give the wrong pitch during a glide.
    double phase = 0.0;
    double modPhase = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / SampleRate;
        const double envelope = envelopeAt(voice, t);
        const double frequency = frequencyAt(voice, t);
        double value = 0.0;
        if (voice.Shape == Wave::Noise) {
            value = noise.Next();
        } else {
            double offset = 0.0;
            if (voice.FmRatio > 0.0) {
                // Dividing by twoPi turns the index from radians into cycles: an index of 2 at
                // full envelope shifts the phase by at most 0.318.
                offset = voice.FmIndex * envelope * std::sin(twoPi * modPhase) / twoPi;
                modPhase += frequency * voice.FmRatio / SampleRate;
            }
            value = waveAt(voice.Shape, phase + offset);
            phase += frequency / SampleRate;
        }
        out[first + i] += static_cast<float>(value * envelope * voice.Gain);
    }
}

void LowPass(Samples& samples, double cutoffHz) {
    // Two cascaded one-pole stages: a gentle 12 dB per octave slope.
    const double a = 1.0 - std::exp(-twoPi * cutoffHz / SampleRate);
    // Each stage moves the share a of the way towards its input; at 1000 Hz a is about 0.133.
    double s1 = 0.0;
    double s2 = 0.0;
    for (float& sample : samples) {
        s1 += a * (sample - s1);
        s2 += a * (s1 - s2);
        sample = static_cast<float>(s2);
    }
}

void HighPass(Samples& samples, double cutoffHz) {
    const double r = std::exp(-twoPi * cutoffHz / SampleRate);
    double previousIn = 0.0;
    double previousOut = 0.0;
    for (float& sample : samples) {
        const double out = r * (previousOut + sample - previousIn);
        // Kept before the sample is overwritten, since the next step needs the unfiltered input.
        previousIn = sample;
        previousOut = out;
        sample = static_cast<float>(out);
    }
}

void Reverb(Samples& samples, double mix, double tail) {
    // The combs all read this unchanged input, and the silence appended to it gives the echoes
    // room to ring out.
    const Samples dry = [&] {
        Samples copy = samples;
        copy.resize(samples.size() + static_cast<std::size_t>(tail * SampleRate), 0.0f);
        return copy;
    }();
    // Four parallel feedback combs with mutually prime delays, then two all-passes.
    constexpr std::array<int, 4> combDelays{1116, 1188, 1277, 1356};
    constexpr std::array<int, 2> allPassDelays{556, 441};
    Samples wet(dry.size(), 0.0f);
    for (int delay : combDelays) {
        std::vector<double> line(static_cast<std::size_t>(delay), 0.0);
        double damped = 0.0;
        for (std::size_t i = 0; i < dry.size(); ++i) {
            // This slot was last written one full delay ago, so it must be read before it is
            // overwritten. The shortest line gives its first echo after 1116 samples, about 25 ms.
            double& slot = line[i % line.size()];
            const double out = slot;
            // Smoothing inside the feedback makes high frequencies die sooner; the factor 0.78
            // below makes each round quieter than the last.
            damped = out * 0.7 + damped * 0.3;
            slot = dry[i] + damped * 0.78;
            wet[i] += static_cast<float>(out * 0.25);
        }
    }
    for (int delay : allPassDelays) {
        std::vector<double> line(static_cast<std::size_t>(delay), 0.0);
        for (std::size_t i = 0; i < wet.size(); ++i) {
            double& slot = line[i % line.size()];
            const double buffered = slot;
            const double in = wet[i];
            slot = in + buffered * 0.5;
            wet[i] = static_cast<float>(buffered - in * 0.5);
        }
    }
    samples.resize(dry.size());
    for (std::size_t i = 0; i < samples.size(); ++i) {
        // A mix of 0.2 keeps 0.8 of the dry sound; in the added tail dry is zero and only the wet
        // part is heard.
        samples[i] = static_cast<float>(dry[i] * (1.0 - mix) + wet[i] * mix);
    }
}

double Peak(const Samples& samples) {
    double peak = 0.0;
    for (float sample : samples) {
        peak = std::max(peak, static_cast<double>(std::abs(sample)));
    }
    return peak;
}

void FoldLoop(Samples& samples, std::size_t length) {
    for (std::size_t i = length; i < samples.size(); ++i) {
        // With length 1000, sample 2300 lands on 300. The target is below length, so no sample
        // still to be read is changed. Length must not be zero.
        samples[i % length] += samples[i];
    }
    samples.resize(length, 0.0f);
}

namespace {

void normalise(Samples& samples) {
    const double peak = Peak(samples);
    // Silence has no peak to scale by and stays as it is.
    if (peak > 0.0) {
        const double gain = PeakLevel / peak;
        for (float& sample : samples) {
            sample = static_cast<float>(sample * gain);
        }
    }
}

void removeMean(Samples& samples) {
    double sum = 0.0;
    for (float sample : samples) {
        sum += sample;
    }
    const double mean = samples.empty() ? 0.0 : sum / static_cast<double>(samples.size());
    for (float& sample : samples) {
        sample = static_cast<float>(sample - mean);
    }
}

}  // namespace

void Finish(Samples& samples, bool loop) {
    if (loop) {
        // A filter would start cold at the seam; subtracting the mean keeps the loop whole.
        removeMean(samples);
        normalise(samples);
        return;
    }
    HighPass(samples, 25.0);
    // 3 ms in keeps even the sharpest attack from clicking; 10 ms out hides any cut tail.
    const std::size_t fadeIn = std::min<std::size_t>(samples.size() / 4, SampleRate / 330);
    // Capping each fade at a quarter of the clip keeps the two apart: 400 samples give 100 and 100
    // instead of 133 and 441.
    const std::size_t fadeOut = std::min<std::size_t>(samples.size() / 4, SampleRate / 100);
    for (std::size_t i = 0; i < fadeIn; ++i) {
        samples[i] *= static_cast<float>(static_cast<double>(i) / fadeIn);
    }
    for (std::size_t i = 0; i < fadeOut; ++i) {
        samples[samples.size() - 1 - i] *= static_cast<float>(static_cast<double>(i) / fadeOut);
    }
    // Scaling comes last because the filter and the fades can both change the peak.
    normalise(samples);
}

}  // namespace Assetgen::Synth
