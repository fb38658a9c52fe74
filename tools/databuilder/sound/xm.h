// FastTracker 2 extended modules (.xm), written by our own writer: the game's
// mixer plays them through libxmp. Only what our tunes need: one sample per
// instrument, 16-bit sample data, volume envelopes, linear frequencies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundbuilder {

inline constexpr uint8_t kXmKeyOff = 97;

struct XmCell {
    uint8_t note = 0;        // 1..96 (C-0..B-7), kXmKeyOff, 0 = none
    uint8_t instrument = 0;  // 1-based, 0 = none
    uint8_t volume = 0;      // volume column: 0x10..0x50 sets 0..64, 0 = none
    uint8_t effect = 0;
    uint8_t param = 0;
    bool Empty() const { return !note && !instrument && !volume && !effect && !param; }
};

struct XmPattern {
    int rows = 64;
    std::vector<XmCell> cells;  // rows x channels, row-major
};

struct XmEnvelopePoint {
    uint16_t tick;
    uint16_t value;  // 0..64
};

struct XmInstrument {
    std::string name;
    std::vector<int16_t> sample;  // mono
    // The rate the sample was made at: note C-4 plays it back at this rate.
    double rate = 44100.0;
    bool loop = false;
    uint32_t loopStart = 0, loopLength = 0;  // in samples
    uint8_t volume = 64;
    uint8_t panning = 128;
    std::vector<XmEnvelopePoint> envelope;  // empty = none
    int sustainPoint = -1;
    uint16_t fadeout = 0;
    uint8_t vibratoDepth = 0, vibratoRate = 0, vibratoSweep = 0;
};

struct XmModule {
    std::string name;
    int channels = 8;
    int speed = 6;  // ticks per row
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Relative note and finetune that make C-4 play a sample at rate Hz.
void XmTuning(double rate, int8_t& relativeNote, int8_t& finetune);

// MIDI note number (60 = middle C = C-4) to XM note, 0 when out of range.
uint8_t XmNoteFromMidi(int midi);

std::vector<uint8_t> EncodeXm(const XmModule& m);

}  // namespace soundbuilder
