/*
 * Writes XM module bytes: the header with a 256-entry order table, then each pattern packed, then
 * each instrument with at most one 16-bit delta-coded sample. XmTuning turns a sample's rate into
 * the relative note and finetune that make C-4 play it at that rate. XmNoteFromMidi maps MIDI
 * numbers onto XM notes.
 */
#include "sound/xm.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace soundbuilder {

namespace {

void Put8(std::vector<uint8_t>& b, uint8_t v) { b.push_back(v); }
void Put16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void PutText(std::vector<uint8_t>& b, const std::string& s, size_t width)
{
    // Pads with zeros or cuts to the width; a text that fills the width has no terminator.
    for (size_t i = 0; i < width; ++i) b.push_back(i < s.size() ? uint8_t(s[i]) : 0);
}

// Cells are row-major. Each starts with a flag byte with bit 7 set, followed only by its nonzero
// fields, so an empty cell is the single byte 0x80. Cells past the end of the vector count as
// empty.
std::vector<uint8_t> PackPattern(const XmPattern& p, int channels)
{
    std::vector<uint8_t> out;
    for (int r = 0; r < p.rows; ++r) {
        for (int c = 0; c < channels; ++c) {
            const size_t i = size_t(r) * size_t(channels) + size_t(c);
            const XmCell cell = i < p.cells.size() ? p.cells[i] : XmCell{};
            uint8_t flags = 0x80;
            if (cell.note) flags |= 1;
            if (cell.instrument) flags |= 2;
            if (cell.volume) flags |= 4;
            if (cell.effect) flags |= 8;
            if (cell.param) flags |= 16;
            out.push_back(flags);
            if (cell.note) out.push_back(cell.note);
            if (cell.instrument) out.push_back(cell.instrument);
            if (cell.volume) out.push_back(cell.volume);
            if (cell.effect) out.push_back(cell.effect);
            if (cell.param) out.push_back(cell.param);
        }
    }
    return out;
}

}  // namespace

void XmTuning(double rate, int8_t& relativeNote, int8_t& finetune)
{
    // C-4 with no tuning plays at 8363 Hz; each unit of finetune is 1/128 of
    // a semitone on the linear frequency table.
    const double semis = 12.0 * std::log2(rate / 8363.0);
    // For 44,100 Hz: about 28.78 semitones gives 3684 steps, so 28 with finetune 100, folded below
    // to 29 with -28.
    int steps = int(std::lround(semis * 128.0));
    int rel = int(std::floor(double(steps) / 128.0));
    int fine = steps - rel * 128;
    if (fine > 63) {  // keep finetune small and signed
        fine -= 128;
        rel += 1;
    }
    relativeNote = int8_t(std::clamp(rel, -96, 95));
    finetune = int8_t(std::clamp(fine, -128, 127));
}

uint8_t XmNoteFromMidi(int midi)
{
    // MIDI 12 gives XM note 1 and MIDI 60 gives 49 (C-4); outside 12..107 the result is 0, meaning
    // no note.
    const int n = midi - 11;
    return n >= 1 && n <= 96 ? uint8_t(n) : 0;
}

std::vector<uint8_t> EncodeXm(const XmModule& m)
{
    std::vector<uint8_t> b;
    PutText(b, "Extended Module: ", 17);
    PutText(b, m.name, 20);
    Put8(b, 0x1A);
    PutText(b, "Valkoren builder", 20);
    Put16(b, 0x0104);
    // The header size counts from its own field: 4 + 16 + the order table.
    Put32(b, 20 + 256);
    Put16(b, uint16_t(m.orders.size()));
    Put16(b, uint16_t(m.restart));
    Put16(b, uint16_t(m.channels));
    Put16(b, uint16_t(m.patterns.size()));
    Put16(b, uint16_t(m.instruments.size()));
    Put16(b, 1);  // linear frequency table
    Put16(b, uint16_t(m.speed));
    Put16(b, uint16_t(m.bpm));
    // The table is always 256 bytes, and unused entries are zero.
    for (size_t i = 0; i < 256; ++i) Put8(b, i < m.orders.size() ? m.orders[i] : 0);

    for (const XmPattern& p : m.patterns) {
        std::vector<uint8_t> data = PackPattern(p, m.channels);
        // 9-byte pattern header: its length, packing type 0, the row count and the packed size.
        Put32(b, 9);
        Put8(b, 0);
        Put16(b, uint16_t(p.rows));
        Put16(b, uint16_t(data.size()));
        b.insert(b.end(), data.begin(), data.end());
    }

    for (const XmInstrument& ins : m.instruments) {
        const bool has = !ins.sample.empty();
        // 29 bytes cover size, name, type and sample count; the 263-byte form adds the sample
        // header size, keymap, both envelopes, their settings, vibrato, fadeout and 22 reserved
        // bytes.
        Put32(b, has ? 263 : 29);
        PutText(b, ins.name, 22);
        Put8(b, 0);
        Put16(b, has ? 1 : 0);
        if (!has) continue;
        Put32(b, 40);
        // An all-zero keymap makes every note play sample 0.
        for (int i = 0; i < 96; ++i) Put8(b, 0);
        const size_t points = std::min<size_t>(ins.envelope.size(), 12);
        for (size_t i = 0; i < 12; ++i) {
            Put16(b, i < points ? ins.envelope[i].tick : 0);
            Put16(b, i < points ? ins.envelope[i].value : 0);
        }
        for (int i = 0; i < 48; ++i) Put8(b, 0);  // no panning envelope
        Put8(b, uint8_t(points));
        Put8(b, 0);
        // A negative sustainPoint is written as 0, and the sustain bit below stays clear.
        Put8(b, uint8_t(std::max(0, ins.sustainPoint)));
        Put8(b, 0);
        Put8(b, 0);
        Put8(b, 0);
        Put8(b, 0);
        Put8(b, 0);
        // Envelope type bit 0 turns the volume envelope on; bit 1 adds the sustain point.
        uint8_t envType = points ? 1 : 0;
        if (points && ins.sustainPoint >= 0) envType |= 2;
        Put8(b, envType);
        Put8(b, 0);
        Put8(b, 0);  // sine vibrato
        Put8(b, ins.vibratoSweep);
        Put8(b, ins.vibratoDepth);
        Put8(b, ins.vibratoRate);
        Put16(b, ins.fadeout);
        for (int i = 0; i < 22; ++i) Put8(b, 0);

        // Sample header: lengths and loop points are in bytes for 16-bit data.
        int8_t rel = 0, fine = 0;
        XmTuning(ins.rate, rel, fine);
        Put32(b, uint32_t(ins.sample.size() * 2));
        Put32(b, ins.loop ? ins.loopStart * 2 : 0);
        Put32(b, ins.loop ? ins.loopLength * 2 : 0);
        Put8(b, ins.volume);
        Put8(b, uint8_t(fine));
        // 0x10 marks 16-bit data; bit 0 is a forward loop.
        Put8(b, uint8_t((ins.loop ? 1 : 0) | 0x10));
        Put8(b, ins.panning);
        Put8(b, uint8_t(rel));
        Put8(b, 0);
        PutText(b, ins.name, 22);
        // Sample data is stored as differences from the previous sample.
        int16_t prev = 0;
        for (int16_t s : ins.sample) {
            // The difference wraps modulo 2^16, and a player undoes it by adding the deltas back
            // up.
            Put16(b, uint16_t(int16_t(s - prev)));
            prev = s;
        }
    }
    return b;
}

}  // namespace soundbuilder
