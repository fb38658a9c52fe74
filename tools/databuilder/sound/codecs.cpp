/*
 * Wraps three audio libraries behind functions that report failure as false plus an optional
 * reason. XmpContext owns a libxmp context for one call and undoes only the steps that succeeded;
 * ReadModuleInfo and RenderModule each build their own. EncodeMp3 writes a constant-rate MP3 and
 * then overwrites its first frame with LAME's finished tag. DecodeMp3 feeds the whole file to
 * mpg123 in one call and then drains the decoded output.
 */
#include "sound/codecs.h"

#include <lame/lame.h>
#include <mpg123.h>
#include <xmp.h>

#include <memory>

namespace soundbuilder {

namespace {

// Sets the reason only when the caller asked for one, and always returns false, so callers can
// write `return Fail(...)`.
bool Fail(std::string* why, const std::string& text)
{
    if (why) *why = text;
    return false;
}

// Owns one libxmp context. The two flags record which setup steps succeeded, so the destructor
// undoes exactly those, in reverse order, before freeing the context.
struct XmpContext {
    xmp_context ctx = xmp_create_context();
    bool loaded = false;
    bool playing = false;
    ~XmpContext()
    {
        if (playing) xmp_end_player(ctx);
        if (loaded) xmp_release_module(ctx);
        xmp_free_context(ctx);
    }
    bool Load(std::span<const uint8_t> bytes, std::string* why)
    {
        // libxmp takes a non-const pointer but only reads the buffer.
        int err = xmp_load_module_from_memory(ctx, const_cast<uint8_t*>(bytes.data()), long(bytes.size()));
        if (err != 0) return Fail(why, "libxmp refuses the module (error " + std::to_string(err) + ")");
        loaded = true;
        return true;
    }
};

}  // namespace

bool ReadModuleInfo(std::span<const uint8_t> module, ModuleInfo& info, std::string* why)
{
    XmpContext x;
    if (!x.Load(module, why)) return false;
    xmp_module_info mi{};
    xmp_get_module_info(x.ctx, &mi);
    // Without the module pointer none of the counts below can be read.
    if (!mi.mod) return Fail(why, "libxmp gives no module information");
    info.channels = mi.mod->chn;
    info.patterns = mi.mod->pat;
    info.instruments = mi.mod->ins;
    info.orders = mi.mod->len;
    info.speed = mi.mod->spd;
    info.bpm = mi.mod->bpm;
    // Uses the first sequence's length, or 0 when libxmp reports no sequence.
    info.durationMs = mi.num_sequences > 0 && mi.seq_data ? mi.seq_data[0].duration : 0;
    return true;
}

bool RenderModule(std::span<const uint8_t> module, Pcm& out, std::string* why)
{
    XmpContext x;
    if (!x.Load(module, why)) return false;
    if (xmp_start_player(x.ctx, 44100, 0) != 0) return Fail(why, "libxmp cannot start the player");
    // Set only after the player has started, so the destructor ends the player only when one was
    // started.
    x.playing = true;
    out.rate = 44100;
    out.channels = 2;
    out.samples.clear();
    // A safety net against a module that never loops: an hour of frames.
    for (long frames = 0; frames < 200000; ++frames) {
        // A nonzero return means libxmp has no more frames to play.
        if (xmp_play_frame(x.ctx) != 0) break;
        xmp_frame_info fi{};
        xmp_get_frame_info(x.ctx, &fi);
        // The first frame after the song wraps is dropped, so the output holds exactly one pass.
        if (fi.loop_count > 0) break;
        const int16_t* s = static_cast<const int16_t*>(fi.buffer);
        // buffer_size is in bytes and the samples are 16-bit interleaved stereo, so halving the
        // byte count gives the number of values to append.
        out.samples.insert(out.samples.end(), s, s + fi.buffer_size / 2);
    }
    if (out.samples.empty()) return Fail(why, "libxmp renders nothing");
    return true;
}

bool EncodeMp3(const Pcm& stereo, int kbps, std::vector<uint8_t>& out, std::string* why)
{
    // The encoder's input and output rates are fixed at 44,100 Hz stereo below, so any other input
    // is refused rather than resampled.
    if (stereo.channels != 2 || stereo.rate != 44100) return Fail(why, "MP3 input must be 44,100 Hz stereo");
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) return Fail(why, "lame_init failed");
    lame_set_in_samplerate(gf.get(), 44100);
    lame_set_out_samplerate(gf.get(), 44100);
    lame_set_num_channels(gf.get(), 2);
    lame_set_mode(gf.get(), JOINT_STEREO);
    lame_set_brate(gf.get(), kbps);
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_quality(gf.get(), 7);
    // With VBR off, this tag is written as LAME's Info frame, and the code after the flush fills
    // it in.
    lame_set_bWriteVbrTag(gf.get(), 1);
    lame_set_write_id3tag_automatic(gf.get(), 0);
    if (lame_init_params(gf.get()) < 0) return Fail(why, "lame_init_params failed");

    out.clear();
    const size_t frames = stereo.Frames();
    const size_t chunk = 8192;
    // Holds the worst case LAME can output for one chunk: 8192 frames × 5/4 + 7200 = 17,440 bytes.
    std::vector<unsigned char> buf(chunk * 5 / 4 + 7200);
    for (size_t at = 0; at < frames; at += chunk) {
        const int n = int(std::min(chunk, frames - at));
        // The samples are interleaved, so frame `at` starts at sample index at × 2. LAME takes a
        // non-const pointer here but only reads through it.
        int got = lame_encode_buffer_interleaved(gf.get(), const_cast<short*>(stereo.samples.data() + at * 2), n,
                                                 buf.data(), int(buf.size()));
        if (got < 0) return Fail(why, "LAME encoding failed");
        out.insert(out.end(), buf.begin(), buf.begin() + got);
    }
    // The flush writes out the audio LAME still holds and the final padding. Without it, the end
    // of the file would be missing.
    int got = lame_encode_flush(gf.get(), buf.data(), int(buf.size()));
    if (got < 0) return Fail(why, "LAME flush failed");
    out.insert(out.end(), buf.begin(), buf.begin() + got);
    // The first frame was a placeholder for the Info tag: fill it in now that
    // the delay, padding and frame count are known.
    size_t tagSize = lame_get_lametag_frame(gf.get(), buf.data(), buf.size());
    if (tagSize == 0 || tagSize > out.size()) return Fail(why, "LAME gives no Info tag");
    std::copy(buf.begin(), buf.begin() + long(tagSize), out.begin());
    return true;
}

bool DecodeMp3(std::span<const uint8_t> mp3, Pcm& out, std::string* why)
{
    // A function-local static, so mpg123_init runs once per process, even when threads make
    // concurrent calls.
    static const bool ready = mpg123_init() == MPG123_OK;
    if (!ready) return Fail(why, "mpg123_init failed");
    int err = 0;
    std::unique_ptr<mpg123_handle, void (*)(mpg123_handle*)> mh(mpg123_new(nullptr, &err), mpg123_delete);
    if (!mh) return Fail(why, "mpg123_new failed");
    mpg123_param(mh.get(), MPG123_FLAGS, MPG123_GAPLESS | MPG123_QUIET | MPG123_FORCE_STEREO, 0);
    // Clears every output format and then allows only 44,100 Hz stereo 16-bit, so the bytes can be
    // read as int16 below.
    mpg123_format_none(mh.get());
    mpg123_format(mh.get(), 44100, MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_open_feed(mh.get()) != MPG123_OK) return Fail(why, "mpg123_open_feed failed");
    out.rate = 44100;
    out.channels = 2;
    out.samples.clear();
    std::vector<unsigned char> buf(1 << 16);
    size_t done = 0;
    // The whole file goes in with this first call. Later calls pass no new input and only drain
    // what is already decoded.
    int rc = mpg123_decode(mh.get(), mp3.data(), mp3.size(), buf.data(), buf.size(), &done);
    for (;;) {
        const int16_t* s = reinterpret_cast<const int16_t*>(buf.data());
        // Appends the output before the return code is checked, so the samples from the call that
        // ends the loop are kept.
        out.samples.insert(out.samples.end(), s, s + done / 2);
        if (rc == MPG123_ERR) return Fail(why, std::string("mpg123: ") + mpg123_strerror(mh.get()));
        // NEED_MORE means the fed bytes are used up, and since the whole file was fed at the
        // start, decoding is finished.
        if (rc == MPG123_NEED_MORE || rc == MPG123_DONE) break;
        rc = mpg123_decode(mh.get(), nullptr, 0, buf.data(), buf.size(), &done);
    }
    if (out.samples.empty()) return Fail(why, "the MP3 decodes to nothing");
    return true;
}

}  // namespace soundbuilder
