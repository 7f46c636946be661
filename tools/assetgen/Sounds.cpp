// The sound effects, synthesised note by note. Pitches are in semitones above A4; the effects
// share a bright major-pentatonic palette so that they sit together when they overlap.

#include <algorithm>
#include <cmath>
#include <string>

#include "Catalog.h"

namespace Assetgen {
namespace {

using Synth::Add;
using Synth::Note;
using Synth::Samples;
using Synth::Voice;
using Synth::Wave;

// Semitones above A4 for the notes used below.
constexpr double C5 = 3, D5 = 5, E5 = 7, G5 = 10, A5 = 12, C6 = 15, D6 = 17, E6 = 19, G6 = 22,
                 A6 = 24, C7 = 27, E7 = 31, G7 = 34;
// Notes below A4 are negative, and an octave is 12: C4 is C5 - 12 = -9, and C3 is -21.
constexpr double C4 = -9, E4 = -5, G4 = -2, Eb4 = -6, D4 = -7, C3 = -21, G3 = -14;

// A soft bell: sine with a decaying FM partner, plus a quiet octave.
void bell(Samples& out, double start, double pitch, double gain, double length = 0.5,
          double decay = 0.18) {
    Voice body;
    body.Start = start;
    body.Length = length;
    body.Frequency = Note(pitch);
    body.Gain = gain;
    body.Attack = 0.003;
    body.Decay = decay;
    // At most a third of the length, so a short bell is not mostly fade: 0.2 s gives 0.067 s,
    // while the default 0.5 s gives the full 0.08 s.
    body.Release = std::min(0.08, length / 3);
    // A ratio that is not a whole number puts the sidebands off the harmonic series, which the ear
    // takes for metal. The index set next stays at 1.6 up to 1500 Hz and falls to about 0.77 at
    // G7, near 3136 Hz.
    body.FmRatio = 3.5;
    // High notes get a lighter modulation so their upper sidebands stay below the Nyquist
    // limit instead of folding back as harsh aliases.
    body.FmIndex = 1.6 * std::min(1.0, 1500.0 / body.Frequency);
    Add(out, body);
    // Copied after the body is finished, so start, length, attack and release match; only the
    // fields below differ.
    Voice octave = body;
    octave.Frequency = Note(pitch + 12);
    octave.Gain = gain * 0.25;
    octave.Decay = decay * 0.5;
    octave.FmRatio = 0.0;
    Add(out, octave);
}

// A plucked tone, rounder than the bell.
void pluck(Samples& out, double start, double pitch, double gain, double length = 0.25) {
    Voice voice;
    voice.Start = start;
    voice.Length = length;
    voice.Frequency = Note(pitch);
    voice.Shape = Wave::Triangle;
    voice.Gain = gain;
    voice.Attack = 0.002;
    // Decay and release follow the length, so a shorter pluck keeps its shape: 0.2 s gives 0.06 s
    // for each.
    voice.Decay = length * 0.3;
    voice.Release = length * 0.3;
    Add(out, voice);
}

// Filtered noise swell, used for whooshes and shimmer.
Samples noiseBand(double length, double lowCut, double highCut, double attack, std::uint32_t seed) {
    Samples noise;
    Voice voice;
    voice.Length = length;
    voice.Shape = Wave::Noise;
    voice.Attack = attack;
    // Attack and release together fill the whole length, so the noise swells and fades with no
    // level part between. The attack must be shorter than the length.
    voice.Release = length - attack;
    voice.Seed = seed;
    Add(noise, voice);
    // The filters work on this separate buffer, so a caller can mix the result into other voices
    // without filtering those.
    Synth::HighPass(noise, lowCut);
    Synth::LowPass(noise, highCut);
    return noise;
}

void mixIn(Samples& out, const Samples& part, double start, double gain) {
    // The start must not be negative, since the cast to an unsigned type would turn it into a huge
    // index.
    const auto first = static_cast<std::size_t>(std::lround(start * Synth::SampleRate));
    // Only ever lengthens the buffer, filling the new part with silence; a part that ends earlier
    // leaves the existing tail alone.
    out.resize(std::max(out.size(), first + part.size()), 0.0f);
    for (std::size_t i = 0; i < part.size(); ++i) {
        out[first + i] += static_cast<float>(part[i] * gain);
    }
}

Samples click() {
    Samples out;
    Voice tick;
    tick.Length = 0.06;
    tick.Frequency = 1900;
    tick.FrequencyEnd = 1100;
    tick.Gain = 0.8;
    tick.Attack = 0.001;
    tick.Decay = 0.012;
    tick.Release = 0.02;
    Add(out, tick);
    // A 20 ms burst of noise under the falling tone gives the click its hard edge.
    mixIn(out, noiseBand(0.02, 2500, 9000, 0.001, 7), 0.0, 0.25);
    return out;
}

// Three layers start together: a low thump that falls in pitch, a shorter and higher knock, and a
// brief noise burst. The thump lasts longest, at 0.16 s.
Samples blockPlaced() {
    Samples out;
    Voice thump;
    thump.Length = 0.16;
    thump.Frequency = 240;
    thump.FrequencyEnd = 130;
    thump.Gain = 1.0;
    thump.Attack = 0.002;
    thump.Decay = 0.045;
    thump.Release = 0.05;
    Add(out, thump);
    Voice knock;
    knock.Length = 0.08;
    knock.Frequency = 880;
    knock.FrequencyEnd = 700;
    knock.Shape = Wave::Triangle;
    knock.Gain = 0.35;
    knock.Attack = 0.001;
    knock.Decay = 0.015;
    knock.Release = 0.03;
    Add(out, knock);
    mixIn(out, noiseBand(0.05, 300, 3000, 0.001, 11), 0.0, 0.3);
    return out;
}

Samples blockMissed() {
    Samples out;
    for (int i = 0; i < 2; ++i) {
        Voice buzz;
        // The second buzz starts 0.05 s before the first one ends, which equals the release, so
        // one fades as the other enters.
        buzz.Start = i * 0.11;
        buzz.Length = 0.16;
        buzz.Frequency = Note(i == 0 ? E4 : C4);
        // Each buzz sags by one semitone over its length.
        buzz.FrequencyEnd = Note((i == 0 ? E4 : C4) - 1.0);
        buzz.Shape = Wave::SoftSquare;
        buzz.Gain = 0.6;
        buzz.Attack = 0.006;
        buzz.Decay = 0.09;
        buzz.Release = 0.05;
        Add(out, buzz);
    }
    Synth::LowPass(out, 1800);
    return out;
}

Samples blockSpawned() {
    Samples out;
    const double notes[] = {G5, C6, E6};
    for (int i = 0; i < 3; ++i) {
        // Notes start 0.055 s apart but last 0.2 s, so they ring into one another.
        pluck(out, i * 0.055, notes[i], 0.6, 0.2);
    }
    mixIn(out, noiseBand(0.18, 3000, 12000, 0.06, 21), 0.0, 0.08);
    return out;
}

Samples whoosh(bool opening) {
    Samples out = noiseBand(0.28, opening ? 500 : 300, opening ? 5000 : 3000, 0.12, 31);
    // Halves the noise before the sweep and bell are added; after them, it would quieten those as
    // well.
    for (float& s : out) {
        s *= 0.5f;
    }
    Voice sweep;
    sweep.Length = 0.24;
    sweep.Frequency = opening ? Note(E5) : Note(E6);
    sweep.FrequencyEnd = opening ? Note(E6) : Note(E5);
    sweep.Gain = 0.55;
    sweep.Attack = 0.03;
    sweep.Release = 0.12;
    Add(out, sweep);
    // The bell comes in near the end of the sweep and rings on past it: when opening, from 0.17 s
    // to 0.37 s, while the sweep stops at 0.24 s.
    bell(out, opening ? 0.17 : 0.2, opening ? G6 : C6, 0.35, 0.2, 0.06);
    return out;
}

Samples newGame() {
    Samples out;
    const double notes[] = {C5, E5, G5, C6, E6};
    for (int i = 0; i < 5; ++i) {
        bell(out, i * 0.08, notes[i], 0.5, 0.5, 0.16);
    }
    Synth::Reverb(out, 0.25, 0.25);
    return out;
}

Samples lose() {
    Samples out;
    // A falling C minor chord, which gives the sound its sad colour.
    const double notes[] = {G4, Eb4, C4};
    for (int i = 0; i < 3; ++i) {
        Voice tone;
        tone.Start = i * 0.28;
        tone.Length = i == 2 ? 0.7 : 0.34;
        tone.Frequency = Note(notes[i]);
        // Only the last note slides down, by 1.5 semitones; 0.0 stands for no slide, as the test
        // for the lower voice below relies on.
        tone.FrequencyEnd = i == 2 ? Note(notes[i] - 1.5) : 0.0;
        tone.Shape = Wave::SoftSaw;
        tone.Gain = 0.45;
        tone.Attack = 0.02;
        tone.Decay = i == 2 ? 0.4 : 0.25;
        tone.Release = 0.15;
        tone.VibratoHz = 5.0;
        tone.VibratoDepth = i == 2 ? 0.15 : 0.0;
        Add(out, tone);
        Voice low = tone;
        low.Frequency = Note(notes[i] - 12);
        // 13.5 is the octave plus the same 1.5 semitones, so the two voices stay an octave apart
        // all through the slide.
        low.FrequencyEnd = tone.FrequencyEnd > 0 ? Note(notes[i] - 13.5) : 0.0;
        low.Shape = Wave::Sine;
        low.Gain = 0.5;
        Add(out, low);
    }
    Synth::LowPass(out, 2200);
    Synth::Reverb(out, 0.2, 0.15);
    return out;
}

Samples completed() {
    Samples out;
    const double notes[] = {C5, E5, G5};
    for (int i = 0; i < 3; ++i) {
        bell(out, i * 0.09, notes[i], 0.45, 0.35, 0.12);
    }
    // The closing chord repeats the three notes of the run an octave higher, all struck at once.
    for (double pitch : {C6, E6, G6}) {
        bell(out, 0.3, pitch, 0.3, 0.6, 0.25);
    }
    Synth::Reverb(out, 0.25, 0.2);
    return out;
}

Samples bestScore() {
    Samples out;
    const double fanfare[] = {G5, C6, E6, G6};
    for (int i = 0; i < 4; ++i) {
        Voice brass;
        brass.Start = i * 0.11;
        brass.Length = i == 3 ? 0.7 : 0.14;
        brass.Frequency = Note(fanfare[i]);
        brass.Shape = Wave::SoftSaw;
        brass.Gain = 0.35;
        brass.Attack = 0.01;
        brass.Decay = i == 3 ? 0.5 : 0.0;
        brass.Release = i == 3 ? 0.3 : 0.05;
        brass.VibratoHz = 6.0;
        brass.VibratoDepth = i == 3 ? 0.12 : 0.0;
        Add(out, brass);
        // Doubles each fanfare note with a bell an octave above.
        bell(out, i * 0.11, fanfare[i] + 12, 0.25, 0.3, 0.1);
    }
    Synth::LowPass(out, 5000);
    // Sparkles rising over the held note.
    const double sparkle[] = {C7, E7, G7, C7 + 12};
    // Added after the low-pass on purpose: the last sparkle is near 4186 Hz and its octave near
    // 8372 Hz, well above the 5000 Hz cutoff that softens the brass.
    for (int i = 0; i < 4; ++i) {
        bell(out, 0.4 + i * 0.07, sparkle[i], 0.12, 0.3, 0.08);
    }
    Synth::Reverb(out, 0.3, 0.3);
    return out;
}

// A clear of `lines` lines: an upward run whose length, register and sparkle grow with the
// count, ending on a chord; more lines sound bigger and brighter.
Samples clear(int lines) {
    Samples out;
    const double scale[] = {C5, D5, E5, G5, A5, C6, D6, E6, G6, A6, C7, E7};
    const int runLength = 2 + lines;
    // `lines` must be 1 to 6. One line plays indices 0 to 2, and six lines play 8 notes from index
    // 4, ending at 11, the last in the scale. The cap of 4 is what makes six fit; seven would read
    // past the end, and zero would start at -1.
    const int first = std::min(lines - 1, 4);
    const double step = 0.055;
    for (int i = 0; i < runLength; ++i) {
        pluck(out, i * step, scale[first + i], 0.5, 0.22);
    }
    const double chordStart = runLength * step;
    const double top = scale[first + runLength - 1];
    // Steps down from the top note that spell a major chord with that note as its root. For five
    // lines the top is C7 (27), giving 27, 22, 19 and 15: C7, G6, E6 and C6.
    for (double interval : {0.0, -5.0, -8.0, -12.0}) {
        bell(out, chordStart, top + interval, 0.32, 0.4 + lines * 0.07, 0.1 + lines * 0.04);
    }
    if (lines >= 2) {
        const double shimmer = 0.2 + lines * 0.08;
        // Loudness grows with the count, from 0.1 at two lines to 0.3 at six, and the seed differs
        // for each count.
        mixIn(out, noiseBand(shimmer, 4000, 14000, shimmer * 0.3, 40 + lines), 0.0, 0.05 * lines);
    }
    if (lines >= 3) {
        // A soft low boom under big clears.
        Voice boom;
        boom.Start = chordStart;
        boom.Length = 0.5;
        // Falls a whole octave, from C4 to C3, starting together with the chord.
        boom.Frequency = Note(C3 + 12);
        boom.FrequencyEnd = Note(C3);
        boom.Gain = 0.6;
        boom.Attack = 0.005;
        boom.Decay = 0.18;
        boom.Release = 0.2;
        Add(out, boom);
    }
    Synth::Reverb(out, 0.18 + lines * 0.02, 0.2);
    return out;
}

Samples compliment() {
    Samples out;
    const double notes[] = {C6, E6, G6, C7, E7, G7};
    for (int i = 0; i < 6; ++i) {
        // Six notes in 0.225 s, each lasting 0.4 s, so all of them sound together by the end.
        bell(out, i * 0.045, notes[i], 0.25, 0.4, 0.12);
    }
    mixIn(out, noiseBand(0.5, 5000, 15000, 0.1, 77), 0.0, 0.15);
    Synth::Reverb(out, 0.3, 0.3);
    return out;
}

Samples star() {
    Samples out;
    bell(out, 0.0, E6, 0.5, 0.35, 0.1);
    // A fourth above the first bell and 0.05 s later, while that one still rings.
    bell(out, 0.05, A6, 0.35, 0.35, 0.1);
    return out;
}

// A calm four-bar loop (C, A minor, F, G at 96 beats per minute): a soft pad, a plucked
// arpeggio and a round bass. Tails fold over the seam so it loops without a gap.
Samples musicLoop() {
    // At 96 beats per minute a beat is 0.625 s and a bar 2.5 s, so the loop is 10 s long.
    constexpr double beat = 60.0 / 96.0;
    constexpr double bar = 4 * beat;
    constexpr double A3 = -12, F3 = -16, B3 = -10;
    const double chords[4][3] = {{C4, E4, G4}, {A3, C4, E4}, {F3, A3, C4}, {G3, B3, D4}};
    // The root of each chord in a low register: C3, A2, F2 and G2.
    const double bassNotes[4] = {C3, C3 - 3, C3 - 7, C3 - 5};
    Samples out;
    for (int b = 0; b < 4; ++b) {
        const double start = b * bar;
        for (double pitch : chords[b]) {
            Voice pad;
            pad.Start = start;
            // Runs 0.4 s into the next bar, so this pad fades while the next one is still in its
            // 0.5 s attack. The last pad runs past 10 s, which FoldLoop takes care of.
            pad.Length = bar + 0.4;
            pad.Frequency = Note(pitch);
            pad.Shape = Wave::SoftSaw;
            pad.Gain = 0.12;
            pad.Attack = 0.5;
            pad.Release = 0.8;
            pad.VibratoHz = 0.3;
            pad.VibratoDepth = 0.06;
            Add(out, pad);
        }
        Voice bass;
        bass.Start = start;
        bass.Length = bar * 0.9;
        bass.Frequency = Note(bassNotes[b]);
        bass.Shape = Wave::Triangle;
        bass.Gain = 0.45;
        bass.Attack = 0.01;
        bass.Decay = 1.2;
        bass.Release = 0.3;
        Add(out, bass);
        // Eighth-note arpeggio over the chord, an octave up.
        const int order[8] = {0, 1, 2, 1, 0, 2, 1, 2};
        for (int step = 0; step < 8; ++step) {
            // Steps 5 and 7 go up a second octave, which lifts the end of each bar: step 5 of the
            // first bar is G4, -2 + 24 = 22, or G6.
            const double pitch = chords[b][order[step]] + 12 + (step >= 4 && step % 2 ? 12 : 0);
            bell(out, start + step * beat / 2, pitch, 0.16, 0.5, 0.15);
        }
    }
    Synth::LowPass(out, 4500);
    Synth::Reverb(out, 0.3, 1.0);
    // Has to come last, so that the tail left by the reverb is folded in with the notes.
    Synth::FoldLoop(out, static_cast<std::size_t>(std::lround(4 * bar * Synth::SampleRate)));
    return out;
}

}  // namespace

std::vector<SoundRecipe> AllSounds() {
    // Holds recipes and synthesises nothing here. The two popup sounds need lambdas because whoosh
    // takes an argument.
    std::vector<SoundRecipe> sounds{
        {"sound_click", click},
        {"sound_block_placed", blockPlaced},
        {"sound_block_missed", blockMissed},
        {"sound_block_spawned", blockSpawned},
        {"sound_popup", [] { return whoosh(true); }},
        {"sound_popup_close", [] { return whoosh(false); }},
        {"sound_new_game", newGame},
        {"sound_lose", lose},
        {"sound_completed", completed},
        {"sound_best_score", bestScore},
        {"sound_compliment", compliment},
        {"sound_star", star},
    };
    // The range matches what the scale in clear can hold. `lines` is captured by value, since each
    // recipe outlives its loop iteration.
    for (int lines = 1; lines <= 6; ++lines) {
        sounds.push_back(
            {"sound_clear_" + std::to_string(lines), [lines] { return clear(lines); }});
    }
    // The one entry that sets the third field; the others leave it at its default.
    sounds.push_back({"music_background", musicLoop, true});
    return sounds;
}

}  // namespace Assetgen
