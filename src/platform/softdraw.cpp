#include "platform/softdraw.h"

#include "platform/sdl_handles.h"
#include "platform/texture.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The staging texture the visible part of a turned picture is written to
// before SDL blends it in; as large as the target, made when first needed.
SDL_Texture* s_stage = nullptr;
int s_stageW = 0;
int s_stageH = 0;

// The columns [first, last) of a row whose alpha is not 0; empty: 0, 0.
struct AlphaRow {
    int first, last;
};

// The pictures scaled to their destination sizes before they are turned.
// The title's spinning flares keep their sizes from frame to frame, so the
// last few scalings are kept; one not used for a few frames is dropped, and
// all of them together stay under a budget.
struct ScaledPicture {
    const SysTexture* picture;
    SDL_Rect source;
    int w, h;
    SDL_ScaleMode scaleMode;
    SDL_Surface* surface;  // over buffer; null: the slot is free
    AlphaRow* alphaRows;   // over buffer, after the pixels
    void* buffer;          // kept when the slot takes another scaling
    size_t capacity;
    int lastFrame;
};
constexpr int kScaledSlots = 24;
constexpr int kScaledKeepFrames = 3;
constexpr size_t kScaledBudgetBytes = 48u << 20;
ScaledPicture s_scaled[kScaledSlots] = {};

// The pictures holding a copy of their pixels. A picture turned once (a
// splash, a page of the title) would otherwise keep its copy for as long as
// it is loaded: a copy not read for some seconds is dropped at a flip, and
// made again if the picture is turned again.
constexpr int kCopyRecords = 64;
constexpr int kCopyKeepFrames = 600;
SysTexture* s_copied[kCopyRecords] = {};

// Coordinates beyond this are left to SDL, which is where they went before.
constexpr float kCoordinateLimit = 16777216.0f;
constexpr int kMaxTurnedSide = 8192;

// The covered columns of each row of the region being turned.
struct RowSpan {
    int64_t startX, startY;  // the first column's sample, 16.16
    int first, last;         // covered columns [first, last); empty: 0, 0
};
RowSpan s_spans[kMaxTurnedSide];
constexpr int kBandColumns = 64;
constexpr int kStripRows = 8;

bool SoftwareRenderer()
{
    const char* name = SDL_GetRendererName(g_renderer);
    return name && SDL_strcmp(name, SDL_SOFTWARE_RENDERER) == 0;
}

// The picture's own pixels: drawn once without blending into a target of its
// size and read back, a plain copy in the picture's own format.
SDL_Surface* PixelCopy(SysTexture* picture)
{
    if (picture->pixelCopy) {
        picture->pixelCopyFrame = g_frameCounter;
        return picture->pixelCopy;
    }
    // A record for the copy; when all are taken, the least recently read
    // other copy goes.
    SysTexture** record = nullptr;
    for (SysTexture*& r : s_copied) {
        if (!r) {
            record = &r;
            break;
        }
        if (!record || r->pixelCopyFrame < (*record)->pixelCopyFrame) {
            record = &r;
        }
    }
    if (*record) {
        SysFreeTexturePixelCopy(*record);
    }
    SDL_Texture* texture = picture->texture;
    SDL_Texture* scratch =
        SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, texture->w, texture->h);
    if (!scratch) {
        return nullptr;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
    SDL_ScaleMode scaleMode = SDL_SCALEMODE_NEAREST;
    SDL_GetTextureBlendMode(texture, &blend);
    SDL_GetTextureColorModFloat(texture, &red, &green, &blue);
    SDL_GetTextureAlphaModFloat(texture, &alpha);
    SDL_GetTextureScaleMode(texture, &scaleMode);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorModFloat(texture, 1.0f, 1.0f, 1.0f);
    SDL_SetTextureAlphaModFloat(texture, 1.0f);
    SDL_SetTextureScaleMode(texture, SDL_SCALEMODE_NEAREST);

    SDL_Texture* target = SDL_GetRenderTarget(g_renderer);
    SDL_Surface* pixels = nullptr;
    if (SDL_SetRenderTarget(g_renderer, scratch) && SDL_RenderTexture(g_renderer, texture, nullptr, nullptr)) {
        pixels = SDL_RenderReadPixels(g_renderer, nullptr);
    }
    SDL_SetRenderTarget(g_renderer, target);
    SDL_DestroyTexture(scratch);

    SDL_SetTextureBlendMode(texture, blend);
    SDL_SetTextureColorModFloat(texture, red, green, blue);
    SDL_SetTextureAlphaModFloat(texture, alpha);
    SDL_SetTextureScaleMode(texture, scaleMode);
    if (pixels && (pixels->format != SDL_PIXELFORMAT_ARGB8888 || pixels->w != texture->w || pixels->h != texture->h)) {
        SDL_DestroySurface(pixels);
        pixels = nullptr;
    }
    if (pixels) {
        SDL_SetSurfaceBlendMode(pixels, SDL_BLENDMODE_NONE);
        *record = picture;
    }
    picture->pixelCopy = pixels;
    picture->pixelCopyFrame = g_frameCounter;
    return pixels;
}

bool EnsureStage(int w, int h)
{
    if (s_stage && s_stageW >= w && s_stageH >= h) {
        return true;
    }
    if (s_stage) {
        SDL_DestroyTexture(s_stage);
    }
    s_stageW = std::max(w, s_stageW);
    s_stageH = std::max(h, s_stageH);
    s_stage = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, s_stageW, s_stageH);
    if (!s_stage) {
        s_stageW = s_stageH = 0;
    }
    return s_stage != nullptr;
}

void DropScaled(ScaledPicture& slot)
{
    SDL_DestroySurface(slot.surface);
    SDL_free(slot.buffer);
    slot = ScaledPicture{};
}

// The scaled picture, as SDL makes it before turning: the source rectangle
// stretched to the destination size with the picture's scale mode. A new
// scaling takes the least recently used slot and, where it is large enough,
// its memory: in-between frames scale to a new size every time.
SDL_Surface* ScaledPictureFor(const SysTexture* picture, SDL_Surface* pixels, const SDL_Rect& source, int w, int h,
                              SDL_ScaleMode scaleMode, const AlphaRow** alphaRows = nullptr)
{
    ScaledPicture* slot = nullptr;
    ScaledPicture* oldest = &s_scaled[0];
    size_t bytes = 0;
    for (ScaledPicture& s : s_scaled) {
        if (s.buffer && g_frameCounter - s.lastFrame > kScaledKeepFrames) {
            DropScaled(s);
        }
        if (s.surface && s.picture == picture && s.w == w && s.h == h && s.scaleMode == scaleMode &&
            SDL_RectsEqual(&s.source, &source)) {
            slot = &s;
        }
        if (!s.buffer || (oldest->buffer && s.lastFrame < oldest->lastFrame)) {
            oldest = &s;
        }
        bytes += s.capacity;
    }
    if (slot) {
        slot->lastFrame = g_frameCounter;
        if (alphaRows) {
            *alphaRows = slot->alphaRows;
        }
        return slot->surface;
    }
    const size_t pixelBytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    const size_t wanted = pixelBytes + static_cast<size_t>(h) * sizeof(AlphaRow);
    bytes -= oldest->capacity >= wanted ? 0 : oldest->capacity;
    // Room for the new one: the least recently used others go first.
    while (bytes + (oldest->capacity >= wanted ? 0 : wanted) > kScaledBudgetBytes) {
        ScaledPicture* victim = nullptr;
        for (ScaledPicture& s : s_scaled) {
            if (s.buffer && &s != oldest && (!victim || s.lastFrame < victim->lastFrame)) {
                victim = &s;
            }
        }
        if (!victim) {
            break;
        }
        bytes -= victim->capacity;
        DropScaled(*victim);
    }
    ScaledPicture& target = *oldest;
    SDL_DestroySurface(target.surface);
    target.surface = nullptr;
    if (target.capacity < wanted) {
        SDL_free(target.buffer);
        target.buffer = SDL_malloc(wanted);
        target.capacity = target.buffer ? wanted : 0;
    }
    SDL_Surface* scaled =
        target.buffer ? SDL_CreateSurfaceFrom(w, h, SDL_PIXELFORMAT_ARGB8888, target.buffer, w * 4) : nullptr;
    SDL_Rect whole{0, 0, w, h};
    if (!scaled || !SDL_BlitSurfaceScaled(pixels, &source, scaled, &whole, scaleMode)) {
        SDL_DestroySurface(scaled);
        return nullptr;
    }
    // Where each row shows at all: a turn need not sample past it.
    target.alphaRows = reinterpret_cast<AlphaRow*>(static_cast<uint8_t*>(target.buffer) + pixelBytes);
    for (int y = 0; y < h; ++y) {
        const uint8_t* row =
            static_cast<const uint8_t*>(scaled->pixels) + static_cast<std::ptrdiff_t>(y) * scaled->pitch;
        int first = 0, last = w;
        while (first < last && row[first * 4 + 3] == 0) {
            ++first;
        }
        while (last > first && row[(last - 1) * 4 + 3] == 0) {
            --last;
        }
        target.alphaRows[y] = first < last ? AlphaRow{first, last} : AlphaRow{0, 0};
    }
    target.picture = picture;
    target.source = source;
    target.w = w;
    target.h = h;
    target.scaleMode = scaleMode;
    target.surface = scaled;
    target.lastFrame = g_frameCounter;
    if (alphaRows) {
        *alphaRows = target.alphaRows;
    }
    return scaled;
}

// The bounding box of the turned picture relative to its destination, and
// the sine and cosine the turn uses: SDL's sums, step by step, so that the
// box and every sample land where SDL puts them.
void Rotate(double sx, double sy, double sinAngle, double cosAngle, const SDL_FPoint& centre, double* dx, double* dy)
{
    sx -= centre.x;
    sy -= centre.y;
    *dx = cosAngle * sx - sinAngle * sy;
    *dy = sinAngle * sx + cosAngle * sy;
    *dx += centre.x;
    *dy += centre.y;
}

void TurnedBox(int width, int height, double angle, const SDL_FPoint& centre, SDL_Rect* box, double* cosAngle,
               double* sinAngle)
{
    const double radians = angle * (SDL_PI_D / 180.0);
    const double s = SDL_sin(radians);
    const double c = SDL_cos(radians);
    double x0, x1, x2, x3, y0, y1, y2, y3;
    Rotate(0.5, 0.5, s, c, centre, &x0, &y0);
    Rotate(width - 0.5, 0.5, s, c, centre, &x1, &y1);
    Rotate(0.5, height - 0.5, s, c, centre, &x2, &y2);
    Rotate(width - 0.5, height - 0.5, s, c, centre, &x3, &y3);
    const int minX = static_cast<int>(SDL_floor(std::min(std::min(x0, x1), std::min(x2, x3))));
    const int maxX = static_cast<int>(SDL_ceil(std::max(std::max(x0, x1), std::max(x2, x3))));
    const int minY = static_cast<int>(SDL_floor(std::min(std::min(y0, y1), std::min(y2, y3))));
    const int maxY = static_cast<int>(SDL_ceil(std::max(std::max(y0, y1), std::max(y2, y3))));
    *box = SDL_Rect{minX, minY, maxX - minX, maxY - minY};
    *sinAngle = -s;  // SDL's turns are clockwise
    *cosAngle = c;
    int quarter = static_cast<int>(angle / 90);
    if (quarter == angle / 90) {
        quarter %= 4;
        if (quarter < 0) {
            quarter += 4;
        }
        if (quarter & 1) {
            box->w = height;
            box->h = width;
            *cosAngle = 0;
            *sinAngle = quarter == 1 ? -1 : 1;
        } else {
            box->w = width;
            box->h = height;
            *cosAngle = quarter == 0 ? 1 : -1;
            *sinAngle = 0;
        }
    }
}

// Narrows [*first, *last) to the columns whose sample coordinate
// start + x * step, taken to whole pixels (>> 16), lies in [lo, hi].
void CoveredColumns(int64_t start, int step, int lo, int hi, int* first, int* last)
{
    if (hi < lo) {
        *last = *first;
        return;
    }
    const int64_t low = static_cast<int64_t>(lo) * 65536;
    const int64_t high = static_cast<int64_t>(hi) * 65536 + 65535;
    auto inside = [&](int64_t x) {
        const int64_t v = start + x * step;
        return v >= low && v <= high;
    };
    int64_t a = *first, b = *last;
    if (step == 0) {
        if (!inside(0)) {
            *last = *first;
        }
        return;
    }
    // v(x) in [low, high]: solved for x, rounded inwards.
    auto floorDiv = [](int64_t n, int64_t d) { return n / d - ((n % d != 0) && ((n < 0) != (d < 0)) ? 1 : 0); };
    int64_t from, to;  // inclusive
    if (step > 0) {
        from = -floorDiv(-(low - start), step);
        to = floorDiv(high - start, step);
    } else {
        from = -floorDiv(-(high - start), step);
        to = floorDiv(low - start, step);
    }
    a = std::max(a, from);
    b = std::min(b, to + 1);
    // Guards against any rounding slip: never a column outside, none lost.
    while (a < b && !inside(a)) {
        ++a;
    }
    while (b > a && !inside(b - 1)) {
        --b;
    }
    while (a > *first && a < b && inside(a - 1)) {
        --a;
    }
    while (b < *last && a < b && inside(b)) {
        ++b;
    }
    *first = static_cast<int>(a);
    *last = static_cast<int>(std::max(a, b));
}

// One run of covered samples along a row, into count pixels at out; the
// arithmetic is SDL's, per byte.
using RowKernel = void (*)(const SDL_Surface* src, int32_t sdx, int32_t sdy, int icos, int isin, int count,
                           uint8_t* out);

#if defined(__SSE2__)
// (d * e) >> 16 in each 16-bit lane, d signed, e 0..65535 held as int16:
// the high half of the signed product, plus d where e's top bit made the
// int16 negative (e - 65536 instead of e).
inline __m128i MulShift16(__m128i d, __m128i e)
{
    return _mm_add_epi16(_mm_mulhi_epi16(d, e), _mm_and_si128(d, _mm_srai_epi16(e, 15)));
}
#endif

// The source pixel a 16.16 sample position falls on, mirrored as asked.
template <bool kFlipX, bool kFlipY>
const uint8_t* SamplePixel(const SDL_Surface* src, int32_t sdx, int32_t sdy)
{
    int dx = sdx >> 16;
    int dy = sdy >> 16;
    if (kFlipX) {
        dx = src->w - 1 - dx;
    }
    if (kFlipY) {
        dy = src->h - 1 - dy;
    }
    return static_cast<const uint8_t*>(src->pixels) + static_cast<std::ptrdiff_t>(src->pitch) * dy + dx * 4;
}

template <bool kFlipX, bool kFlipY>
void SmoothRow(const SDL_Surface* src, int32_t sdx, int32_t sdy, int icos, int isin, int count, uint8_t* out)
{
    const int pitch = src->pitch;
    for (int x = 0; x < count; ++x, out += 4, sdx += icos, sdy += isin) {
        const uint8_t* sp = SamplePixel<kFlipX, kFlipY>(src, sdx, sdy);
#if defined(__SSE2__)
        // Both rows' pixel pairs as 16-bit lanes; top: the left pixel of the
        // upper and the lower row (t1's and t2's first terms), far: the right.
        const __m128i zero = _mm_setzero_si128();
        const __m128i upper = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sp)), zero);
        const __m128i lower = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(sp + pitch)), zero);
        __m128i near = _mm_unpacklo_epi64(upper, lower);
        __m128i far = _mm_unpackhi_epi64(upper, lower);
        if (kFlipX) {
            std::swap(near, far);
        }
        if (kFlipY) {
            near = _mm_shuffle_epi32(near, _MM_SHUFFLE(1, 0, 3, 2));
            far = _mm_shuffle_epi32(far, _MM_SHUFFLE(1, 0, 3, 2));
        }
        const __m128i ex = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(sdx & 0xffff)));
        const __m128i ey = _mm_set1_epi16(static_cast<int16_t>(static_cast<uint16_t>(sdy & 0xffff)));
        // t1 in the low four lanes, t2 in the high four; each lies between
        // its two terms, so SDL's & 0xff changes nothing.
        const __m128i t = _mm_add_epi16(MulShift16(_mm_sub_epi16(far, near), ex), near);
        const __m128i r = _mm_add_epi16(MulShift16(_mm_sub_epi16(_mm_srli_si128(t, 8), t), ey), t);
        const int packed = _mm_cvtsi128_si32(_mm_packus_epi16(r, zero));
        std::memcpy(out, &packed, 4);
#else
        const uint8_t* c00 = sp;
        const uint8_t* c01 = sp + 4;
        const uint8_t* c10 = sp + pitch;
        const uint8_t* c11 = sp + pitch + 4;
        if (kFlipX) {
            std::swap(c00, c01);
            std::swap(c10, c11);
        }
        if (kFlipY) {
            std::swap(c00, c10);
            std::swap(c01, c11);
        }
        const int ex = sdx & 0xffff;
        const int ey = sdy & 0xffff;
        for (int k = 0; k < 4; ++k) {
            const int t1 = ((((c01[k] - c00[k]) * ex) >> 16) + c00[k]) & 0xff;
            const int t2 = ((((c11[k] - c10[k]) * ex) >> 16) + c10[k]) & 0xff;
            out[k] = static_cast<uint8_t>((((t2 - t1) * ey) >> 16) + t1);
        }
#endif
    }
}

template <bool kFlipX, bool kFlipY>
void NearestRow(const SDL_Surface* src, int32_t sdx, int32_t sdy, int icos, int isin, int count, uint8_t* out)
{
    for (int x = 0; x < count; ++x, out += 4, sdx += icos, sdy += isin) {
        std::memcpy(out, SamplePixel<kFlipX, kFlipY>(src, sdx, sdy), 4);
    }
}

RowKernel PickKernel(bool smooth, bool flipX, bool flipY)
{
    static constexpr RowKernel kKernels[2][2][2] = {
        {{NearestRow<false, false>, NearestRow<false, true>}, {NearestRow<true, false>, NearestRow<true, true>}},
        {{SmoothRow<false, false>, SmoothRow<false, true>}, {SmoothRow<true, false>, SmoothRow<true, true>}},
    };
    return kKernels[smooth ? 1 : 0][flipX ? 1 : 0][flipY ? 1 : 0];
}

// Rows [y0, y1) and columns [x0, x1) of the turned picture (box coordinates)
// into out, one row every pitch bytes; what the turn leaves uncovered is 0,
// as in SDL's freshly cleared surface, unless clearUncovered is false (a
// caller that reads only the covered columns, s_spans).
// With alphaRows (the source's rows' shown columns), the columns at each
// end of a row whose samples read only pixels of alpha 0 are left 0 too:
// their alpha comes out 0 either way, and a draw of alpha 0 changes nothing
// under either blend mode, whatever its colour.
void TurnRegion(const SDL_Surface* src, const SDL_Rect& box, double cosAngle, double sinAngle, double angle,
                const SDL_FPoint& centre, bool smooth, bool flipX, bool flipY, int x0, int y0, int x1, int y1,
                uint8_t* out, int pitch, const AlphaRow* alphaRows, bool clearUncovered = true)
{
    const auto* pixels = static_cast<const uint8_t*>(src->pixels);
    const int width = x1 - x0;
    int quarter = static_cast<int>(angle / 90);
    if (quarter == angle / 90) {
        // Multiples of 90 degrees: SDL walks the source with fixed steps.
        quarter %= 4;
        if (quarter < 0) {
            quarter += 4;
        }
        const int srcPitch = flipY ? -src->pitch : src->pitch;
        const int bpp = flipX ? -4 : 4;
        int stepX = 0, stepY = 0, signX = 1, signY = 1;
        switch (quarter) {
            case 0:
                stepX = bpp;
                stepY = srcPitch - src->w * stepX;
                break;
            case 1:
                stepX = -srcPitch;
                stepY = bpp - stepX * src->h;
                signY = -1;
                break;
            case 2:
                stepX = -bpp;
                stepY = -src->w * stepX - srcPitch;
                signX = signY = -1;
                break;
            default:
                stepX = srcPitch;
                stepY = -stepX * src->h - bpp;
                signX = -1;
                break;
        }
        if (flipX) {
            signX = -signX;
        }
        if (flipY) {
            signY = -signY;
        }
        std::ptrdiff_t base = 0;
        if (signX < 0) {
            base += static_cast<std::ptrdiff_t>(src->w - 1) * 4;
        }
        if (signY < 0) {
            base += static_cast<std::ptrdiff_t>(src->h - 1) * src->pitch;
        }
        const std::ptrdiff_t rowStep = static_cast<std::ptrdiff_t>(box.w) * stepX + stepY;
        for (int y = y0; y < y1; ++y) {
            const uint8_t* sp =
                pixels + base + static_cast<std::ptrdiff_t>(y) * rowStep + static_cast<std::ptrdiff_t>(x0) * stepX;
            uint8_t* dp = out + static_cast<std::ptrdiff_t>(y - y0) * pitch;
            s_spans[static_cast<size_t>(y - y0)] = RowSpan{0, 0, 0, width};
            if (stepX == 4) {
                std::memcpy(dp, sp, static_cast<size_t>(width) * 4);
            } else {
                for (int x = 0; x < width; ++x, sp += stepX) {
                    std::memcpy(dp + x * 4, sp, 4);
                }
            }
        }
        return;
    }

    const int isin = static_cast<int>(sinAngle * 65536.0);
    const int icos = static_cast<int>(cosAngle * 65536.0);
    const int cx = static_cast<int>(centre.x * 65536.0);
    const int cy = static_cast<int>(centre.y * 65536.0);
    const int fpHalf = 1 << 15;
    // The sample's source pixel, before mirroring, must lie in these ranges:
    // the smooth turn also reads the pixel right and below.
    const int loX = smooth && flipX ? 1 : 0;
    const int hiX = smooth && !flipX ? src->w - 2 : src->w - 1;
    const int loY = smooth && flipY ? 1 : 0;
    const int hiY = smooth && !flipY ? src->h - 2 : src->h - 1;
    const RowKernel kernel = PickKernel(smooth, flipX, flipY);
    for (int y = y0; y < y1; ++y) {
        const double srcX = (static_cast<double>(box.x) + 0 + 0.5 - centre.x);
        const double srcY = (static_cast<double>(box.y) + y + 0.5 - centre.y);
        const int rowX = static_cast<int>((icos * srcX - isin * srcY) + cx - fpHalf);
        const int rowY = static_cast<int>((isin * srcX + icos * srcY) + cy - fpHalf);
        // SDL steps along the row by adding from the row's first column.
        RowSpan& span = s_spans[static_cast<size_t>(y - y0)];
        span.startX = static_cast<int64_t>(rowX) + static_cast<int64_t>(x0) * icos;
        span.startY = static_cast<int64_t>(rowY) + static_cast<int64_t>(x0) * isin;
        span.first = 0;
        span.last = width;
        CoveredColumns(span.startX, icos, loX, hiX, &span.first, &span.last);
        CoveredColumns(span.startY, isin, loY, hiY, &span.first, &span.last);
        if (alphaRows) {
            auto shows = [&](int column) {
                int dx = static_cast<int32_t>(span.startX + column * static_cast<int64_t>(icos)) >> 16;
                int dy = static_cast<int32_t>(span.startY + column * static_cast<int64_t>(isin)) >> 16;
                dx = flipX ? src->w - 1 - dx : dx;
                dy = flipY ? src->h - 1 - dy : dy;
                const int reach = smooth ? 1 : 0;  // the smooth turn reads right and below too
                for (int r = dy; r <= dy + reach; ++r) {
                    const AlphaRow& a = alphaRows[r];
                    if (a.first < a.last && a.first <= dx + reach && dx < a.last) {
                        return true;
                    }
                }
                return false;
            };
            while (span.first < span.last && !shows(span.first)) {
                ++span.first;
            }
            while (span.last > span.first && !shows(span.last - 1)) {
                --span.last;
            }
        }
        uint8_t* pc = out + static_cast<std::ptrdiff_t>(y - y0) * pitch;
        if (span.first >= span.last) {
            span.first = span.last = 0;
            if (clearUncovered) {
                std::memset(pc, 0, static_cast<size_t>(width) * 4);
            }
            continue;
        }
        if (!clearUncovered) {
            continue;
        }
        std::memset(pc, 0, static_cast<size_t>(span.first) * 4);
        std::memset(pc + static_cast<std::ptrdiff_t>(span.last) * 4, 0, static_cast<size_t>(width - span.last) * 4);
    }
    // Bands of columns, so that the source pixels a band reads stay in the
    // cache from one row to the next.
    for (int band = 0; band < width; band += kBandColumns) {
        const int bandEnd = std::min(width, band + kBandColumns);
        for (int y = y0; y < y1; ++y) {
            const RowSpan& span = s_spans[static_cast<size_t>(y - y0)];
            const int from = std::max(span.first, band);
            const int to = std::min(span.last, bandEnd);
            if (from < to) {
                kernel(src, static_cast<int32_t>(span.startX + from * static_cast<int64_t>(icos)),
                       static_cast<int32_t>(span.startY + from * static_cast<int64_t>(isin)), icos, isin, to - from,
                       out + static_cast<std::ptrdiff_t>(y - y0) * pitch + static_cast<std::ptrdiff_t>(from) * 4);
            }
        }
    }
}

// ---- Runs of additive draws
//
// Additive blending only ever adds to what lies under it, clamped at 255, and
// each draw's share of a pixel does not depend on that pixel: a run of such
// draws gives the same picture when the shares are summed first (clamped the
// same way) and blended in once. Inside a run the shares are summed into a
// screen-sized picture whose alpha is 255 and which is added once at the end.

// The tint a draw is blended with, in bytes, as the software renderer makes
// it.
struct Tint {
    uint8_t red, green, blue, alpha;
};

bool s_runOpen = false;
// What a run checks of the renderer before each draw, kept while the run's
// picture stays locked: nothing but the run draws in between, and anything
// else that draws or changes the target flushes the run first.
struct RunTargetState {
    bool known;
    bool plain;  // the software renderer into a texture, no scale, offset, clip or colour scale
    int w, h;
};
RunTargetState s_runTargetState{};
SDL_Texture* s_run = nullptr;  // the summed shares, as large as the target
int s_runW = 0;
int s_runH = 0;
uint8_t* s_runPixels = nullptr;  // while locked
int s_runPitch = 0;
SDL_Texture* s_runTarget = nullptr;
SDL_Rect s_runDirty{};  // what this run added to
SDL_Rect s_runStale{};  // what the last run added to, cleared before reuse

void Grow(SDL_Rect& rect, const SDL_Rect& more)
{
    if (rect.w <= 0 || rect.h <= 0) {
        rect = more;
    } else {
        SDL_GetRectUnion(&rect, &more, &rect);
    }
}

void ClearRunArea(const SDL_Rect& area)
{
    for (int y = area.y; y < area.y + area.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(s_runPixels + static_cast<std::ptrdiff_t>(y) * s_runPitch) + area.x;
        std::fill(row, row + area.w, 0xFF000000u);
    }
}

bool PlainSoftwareTarget();

// The run's sums added onto the target here, as SDL's untinted additive
// blend does it (each colour byte summed and held at 255, the target's alpha
// kept): the target's pixels under the run are read once, the sums written
// over the run's own area and copied back whole. False when the target is
// not one this file reproduces; SDL then adds the run.
bool AddRunHere()
{
    const SDL_Rect& area = s_runDirty;
    if (SDL_GetRenderTarget(g_renderer) != s_runTarget || !PlainSoftwareTarget()) {
        return false;
    }
    SDL_Surface* target = SDL_RenderReadPixels(g_renderer, &area);
    if (!target || target->format != SDL_PIXELFORMAT_ARGB8888 || target->w != area.w || target->h != area.h) {
        SDL_DestroySurface(target);
        return false;
    }
    for (int y = 0; y < area.h; ++y) {
        const uint8_t* under =
            static_cast<const uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(y) * target->pitch;
        uint8_t* sums = s_runPixels + static_cast<std::ptrdiff_t>(area.y + y) * s_runPitch + area.x * 4;
        int i = 0;
#if defined(__SSE2__)
        const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
        for (; i + 4 <= area.w; i += 4) {
            const __m128i add = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sums + i * 4)), colour);
            const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i * 4));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(sums + i * 4), _mm_adds_epu8(pixels, add));
        }
#endif
        for (; i < area.w; ++i) {
            for (int k = 0; k < 3; ++k) {
                sums[i * 4 + k] = static_cast<uint8_t>(std::min(255, sums[i * 4 + k] + under[i * 4 + k]));
            }
            sums[i * 4 + 3] = under[i * 4 + 3];
        }
    }
    SDL_DestroySurface(target);
    SDL_UnlockTexture(s_run);
    s_runPixels = nullptr;
    SDL_SetTextureBlendMode(s_run, SDL_BLENDMODE_NONE);
    SDL_SetTextureColorModFloat(s_run, 1.0f, 1.0f, 1.0f);
    SDL_SetTextureAlphaModFloat(s_run, 1.0f);
    SDL_SetTextureScaleMode(s_run, SDL_SCALEMODE_NEAREST);
    const SDL_FRect whole{static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                          static_cast<float>(area.h)};
    SDL_RenderTexture(g_renderer, s_run, &whole, &whole);
    return true;
}

void FlushRun()
{
    s_runTargetState.known = false;
    if (!s_runPixels) {
        return;
    }
    if (s_runDirty.w > 0 && s_runDirty.h > 0 && AddRunHere()) {
        Grow(s_runStale, s_runDirty);
        s_runDirty = SDL_Rect{};
        return;
    }
    SDL_UnlockTexture(s_run);
    s_runPixels = nullptr;
    if (s_runDirty.w > 0 && s_runDirty.h > 0) {
        SDL_SetTextureBlendMode(s_run, SDL_BLENDMODE_ADD);
        SDL_SetTextureColorModFloat(s_run, 1.0f, 1.0f, 1.0f);
        SDL_SetTextureAlphaModFloat(s_run, 1.0f);
        SDL_SetTextureScaleMode(s_run, SDL_SCALEMODE_NEAREST);
        const SDL_FRect area{static_cast<float>(s_runDirty.x), static_cast<float>(s_runDirty.y),
                             static_cast<float>(s_runDirty.w), static_cast<float>(s_runDirty.h)};
        SDL_RenderTexture(g_renderer, s_run, &area, &area);
        Grow(s_runStale, s_runDirty);
    }
    s_runDirty = SDL_Rect{};
}

// The run's picture, locked for summing into; null when there is none.
uint8_t* RunPixels(int targetW, int targetH)
{
    SDL_Texture* target = SDL_GetRenderTarget(g_renderer);
    if (s_runPixels && target == s_runTarget) {
        return s_runPixels;
    }
    FlushRun();
    if (!s_run || s_runW != targetW || s_runH != targetH) {
        if (s_run) {
            SDL_DestroyTexture(s_run);
        }
        s_run = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, targetW, targetH);
        s_runW = s_run ? targetW : 0;
        s_runH = s_run ? targetH : 0;
        s_runStale = SDL_Rect{0, 0, s_runW, s_runH};
    }
    void* pixels = nullptr;
    if (!s_run || !SDL_LockTexture(s_run, nullptr, &pixels, &s_runPitch)) {
        return nullptr;
    }
    s_runPixels = static_cast<uint8_t*>(pixels);
    s_runTarget = target;
    if (s_runStale.w > 0 && s_runStale.h > 0) {
        ClearRunArea(s_runStale);
    }
    s_runStale = SDL_Rect{};
    return s_runPixels;
}

inline uint32_t MulDiv255(uint32_t a, uint32_t b)
{
    // SDL's MULT_DIV_255, in its 16-bit arithmetic.
    uint16_t x = static_cast<uint16_t>(a * b);
    x = static_cast<uint16_t>(x + 1u);
    x = static_cast<uint16_t>(x + (x >> 8));
    return x >> 8;
}

#if defined(__SSE2__)
// MulDiv255 in each 16-bit lane.
inline __m128i MulDiv255x8(__m128i a, __m128i b)
{
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(1));
    x = _mm_add_epi16(x, _mm_srli_epi16(x, 8));
    return _mm_srli_epi16(x, 8);
}

// Two pixels' shares (16-bit lanes B, G, R, A each): tinted, then weighted
// by their own tinted alpha. The alpha lanes come out as junk; the run's
// alpha is 255 and stays so under a saturating add.
inline __m128i Shares(__m128i pixels, __m128i tint)
{
    const __m128i tinted = MulDiv255x8(pixels, tint);
    const __m128i alpha =
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    return MulDiv255x8(tinted, alpha);
}
#endif

// Sums count source pixels' additive shares into the run's row at out. SDL
// tints a channel only when the tint is not 255 and weights by alpha only
// when it is below 255; both are the identity at 255 (x * 255 / 255 comes out
// as x in SDL's rounding), so every pixel takes the same steps here.
void AddShares(const uint8_t* src, uint8_t* out, int count, const Tint& tint)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods =
        _mm_setr_epi16(tint.blue, tint.green, tint.red, tint.alpha, tint.blue, tint.green, tint.red, tint.alpha);
    for (; i + 4 <= count; i += 4, src += 16, out += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i low = Shares(_mm_unpacklo_epi8(pixels, zero), mods);
        const __m128i high = Shares(_mm_unpackhi_epi8(pixels, zero), mods);
        const __m128i sum =
            _mm_adds_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(out)), _mm_packus_epi16(low, high));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), sum);
    }
#endif
    for (; i < count; ++i, src += 4, out += 4) {
        const uint32_t a = MulDiv255(src[3], tint.alpha);
        out[0] = static_cast<uint8_t>(std::min<uint32_t>(255, out[0] + MulDiv255(MulDiv255(src[0], tint.blue), a)));
        out[1] = static_cast<uint8_t>(std::min<uint32_t>(255, out[1] + MulDiv255(MulDiv255(src[1], tint.green), a)));
        out[2] = static_cast<uint8_t>(std::min<uint32_t>(255, out[2] + MulDiv255(MulDiv255(src[2], tint.red), a)));
    }
}

// Blends count tinted source pixels over the target's row at under, into
// out: SDL's generic tinted blend step by step (each channel tinted, then
// weighted by the tinted alpha, the target weighted by what is left), which
// is the one SDL takes when the colour is tinted. The sums never pass 255.
void BlendShares(const uint8_t* src, const uint8_t* under, uint8_t* out, int count, const Tint& tint)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i mods =
        _mm_setr_epi16(tint.blue, tint.green, tint.red, tint.alpha, tint.blue, tint.green, tint.red, tint.alpha);
    const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
    const __m128i full = _mm_set1_epi16(255);
    auto blend = [&](__m128i pixels, __m128i target) {
        const __m128i tinted = MulDiv255x8(pixels, mods);
        const __m128i alpha =
            _mm_shufflehi_epi16(_mm_shufflelo_epi16(tinted, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
        // The colour weighted by alpha; the alpha lane keeps the alpha.
        const __m128i weighted =
            _mm_or_si128(_mm_andnot_si128(alphaLanes, MulDiv255x8(tinted, alpha)), _mm_and_si128(alphaLanes, tinted));
        return _mm_add_epi16(MulDiv255x8(target, _mm_sub_epi16(full, alpha)), weighted);
    };
    for (; i + 4 <= count; i += 4, src += 16, under += 16, out += 16) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
        const __m128i target = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under));
        const __m128i low = blend(_mm_unpacklo_epi8(pixels, zero), _mm_unpacklo_epi8(target, zero));
        const __m128i high = blend(_mm_unpackhi_epi8(pixels, zero), _mm_unpackhi_epi8(target, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(low, high));
    }
#endif
    for (; i < count; ++i, src += 4, under += 4, out += 4) {
        const uint32_t a = MulDiv255(src[3], tint.alpha);
        out[0] = static_cast<uint8_t>(MulDiv255(255 - a, under[0]) + MulDiv255(MulDiv255(src[0], tint.blue), a));
        out[1] = static_cast<uint8_t>(MulDiv255(255 - a, under[1]) + MulDiv255(MulDiv255(src[1], tint.green), a));
        out[2] = static_cast<uint8_t>(MulDiv255(255 - a, under[2]) + MulDiv255(MulDiv255(src[2], tint.red), a));
        out[3] = static_cast<uint8_t>(MulDiv255(255 - a, under[3]) + a);
    }
}

uint8_t TintByte(float v) { return static_cast<uint8_t>(SDL_roundf(SDL_clamp(v, 0.0f, 1.0f) * 255.0f)); }

// The tint of an additive draw that may join the run; false when this draw
// cannot (no run, another blend mode, a scaled colour).
bool RunTint(SDL_Texture* texture, Tint* tint)
{
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (!s_runOpen || !SDL_GetTextureBlendMode(texture, &blend) || blend != SDL_BLENDMODE_ADD) {
        return false;
    }
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
    SDL_GetTextureColorModFloat(texture, &red, &green, &blue);
    SDL_GetTextureAlphaModFloat(texture, &alpha);
    tint->red = TintByte(red);
    tint->green = TintByte(green);
    tint->blue = TintByte(blue);
    tint->alpha = TintByte(alpha);
    return true;
}

// Whether the renderer is the software one drawing into a texture with no
// scale, offset or clip, where this file's paths reproduce SDL's.
bool PlainSoftwareTarget()
{
    if (!SoftwareRenderer() || !SDL_GetRenderTarget(g_renderer) || SDL_RenderClipEnabled(g_renderer)) {
        return false;
    }
    float scaleX = 0.0f, scaleY = 0.0f, colourScale = 0.0f;
    SDL_Rect viewport{};
    return SDL_GetRenderScale(g_renderer, &scaleX, &scaleY) && scaleX == 1.0f && scaleY == 1.0f &&
           SDL_GetRenderViewport(g_renderer, &viewport) && viewport.x == 0 && viewport.y == 0 &&
           SDL_GetRenderColorScale(g_renderer, &colourScale) && colourScale == 1.0f;
}

// The renderer's state as the run needs it: asked once while the run's
// picture is locked.
const RunTargetState& RunTarget()
{
    if (!s_runTargetState.known || !s_runPixels) {
        RunTargetState& t = s_runTargetState;
        t.plain = PlainSoftwareTarget() && SDL_GetCurrentRenderOutputSize(g_renderer, &t.w, &t.h);
        t.known = true;
    }
    return s_runTargetState;
}

#if defined(__SSE2__)
// ---- SDL's smooth stretch, row by row
//
// On x86 SDL stretches smoothly with its SSE2 routine: 7-bit weights, the
// two rows mixed first and kept at full precision, then the two columns,
// shifted down once. A tall flare column scaled whole only to show its middle
// costs SDL every row; here only the visible rows are made, and a row is made
// once for as long as the source rows it mixes are alike.

constexpr int kMaxStretchSide = 8192;

// Where each destination pixel of one axis samples: the source index and
// the weight of the next pixel, 0..128, with SDL's edge padding.
struct StretchStep {
    int index;
    int weight;
};
StretchStep s_columnSteps[kMaxStretchSide];
std::vector<uint8_t> s_stretchedRow;

// SDL's start and step along an axis, in 16.16.
void StretchStart(int sourceCount, int destinationCount, int64_t* start, int* step)
{
    *step = static_cast<int>((static_cast<uint32_t>(sourceCount) << 16) / static_cast<uint32_t>(destinationCount));
    const int64_t half = static_cast<int64_t>(*step) * 32768;
    *start = static_cast<int>((half + 0x8000) >> 16) - 32768;
}

StretchStep StretchStepAt(int64_t start, int step, int i, int sourceCount)
{
    const int64_t position = start + static_cast<int64_t>(i) * step;
    if (position < 0) {
        return StretchStep{0, 0};  // left padding
    }
    const int index = static_cast<int>(static_cast<uint32_t>(position) >> 16);
    if (index > sourceCount - 2) {
        return StretchStep{-1, 0};  // right padding: the caller places it
    }
    return StretchStep{index, static_cast<int>(static_cast<uint32_t>(position >> 9) & 127)};
}

// Which source rows of the picture's current source rectangle equal the one
// above: the stretch of two equal rows is that row, whatever its weight.
struct RowClasses {
    const SysTexture* picture = nullptr;
    SDL_Rect source{};
    std::vector<int> classOf;
};
RowClasses s_rowClasses;

const std::vector<int>& RowClassesFor(const SysTexture* picture, const SDL_Surface* pixels, const SDL_Rect& source)
{
    RowClasses& c = s_rowClasses;
    if (c.picture == picture && SDL_RectsEqual(&c.source, &source) &&
        c.classOf.size() == static_cast<size_t>(source.h)) {
        return c.classOf;
    }
    c.picture = picture;
    c.source = source;
    c.classOf.assign(static_cast<size_t>(source.h), 0);
    const auto* base = static_cast<const uint8_t*>(pixels->pixels) + source.x * 4;
    for (int r = 1; r < source.h; ++r) {
        const uint8_t* row = base + static_cast<std::ptrdiff_t>(source.y + r) * pixels->pitch;
        const bool same = std::memcmp(row, row - pixels->pitch, static_cast<size_t>(source.w) * 4) == 0;
        c.classOf[static_cast<size_t>(r)] = same ? c.classOf[static_cast<size_t>(r - 1)] : r;
    }
    return c.classOf;
}

// Columns [from, to) of one stretched row mixing source rows top and bottom
// (pixel pointers at the source rectangle's left edge) with weight 0..128
// of the bottom one.
void StretchRow(const uint8_t* top, const uint8_t* bottom, int weight, int from, int to, uint8_t* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bottomWeight = _mm_set1_epi16(static_cast<int16_t>(weight));
    const __m128i topWeight = _mm_set1_epi16(static_cast<int16_t>(128 - weight));
    for (int j = from; j < to; ++j, out += 4) {
        const StretchStep& c = s_columnSteps[j];
        const __m128i upper = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(top + c.index * 4));
        const __m128i lower = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(bottom + c.index * 4));
        __m128i k = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(upper, zero), topWeight),
                                  _mm_mullo_epi16(_mm_unpacklo_epi8(lower, zero), bottomWeight));
        const __m128i columnWeights = _mm_set_epi16(
            static_cast<int16_t>(c.weight), static_cast<int16_t>(128 - c.weight), static_cast<int16_t>(c.weight),
            static_cast<int16_t>(128 - c.weight), static_cast<int16_t>(c.weight), static_cast<int16_t>(128 - c.weight),
            static_cast<int16_t>(c.weight), static_cast<int16_t>(128 - c.weight));
        const __m128i l = _mm_unpacklo_epi64(k, k);
        k = _mm_madd_epi16(_mm_unpackhi_epi16(l, k), columnWeights);
        const __m128i d = _mm_srli_epi32(k, 14);
        const __m128i e = _mm_packus_epi16(_mm_packs_epi32(d, d), zero);
        const int pixel = _mm_cvtsi128_si32(e);
        std::memcpy(out, &pixel, 4);
    }
}

// The visible part [x0, x1) x [y0, y1) of the source rectangle stretched to
// dst, summed into the run.
void AddStretchedToRun(const SysTexture* picture, const SDL_Surface* pixels, const SDL_Rect& src, const SDL_Rect& dst,
                       int x0, int y0, int x1, int y1, const Tint& tint, uint8_t* run)
{
    int64_t startW = 0, startH = 0;
    int stepW = 0, stepH = 0;
    StretchStart(src.w, dst.w, &startW, &stepW);
    StretchStart(src.h, dst.h, &startH, &stepH);
    for (int j = x0 - dst.x; j < x1 - dst.x; ++j) {
        StretchStep c = StretchStepAt(startW, stepW, j, src.w);
        if (c.index < 0) {
            c = StretchStep{src.w - 2, 128};
        }
        s_columnSteps[j] = c;
    }
    // Alike rows matter only where a source row is drawn many times.
    const bool tall = dst.h > 2 * src.h;
    const std::vector<int>* classes = tall ? &RowClassesFor(picture, pixels, src) : nullptr;
    s_stretchedRow.resize(static_cast<size_t>(dst.w) * 4);
    const auto* base = static_cast<const uint8_t*>(pixels->pixels) + src.x * 4;
    int64_t madeKey = -1;  // the row in s_stretchedRow
    for (int y = y0; y < y1; ++y) {
        StretchStep r = StretchStepAt(startH, stepH, y - dst.y, src.h);
        int top = r.index, bottom = r.index + 1;
        if (r.index < 0) {
            top = bottom = src.h - 1;  // right padding
        }
        // Equal rows mix to themselves, whatever the weight.
        const bool flat = top == bottom ||
                          (classes && (*classes)[static_cast<size_t>(top)] == (*classes)[static_cast<size_t>(bottom)]);
        const int64_t key = flat ? (classes ? (*classes)[static_cast<size_t>(top)] : top)
                                 : (static_cast<int64_t>(top) + 1) * 256 + r.weight + (1LL << 40);
        if (key != madeKey) {
            StretchRow(base + static_cast<std::ptrdiff_t>(src.y + top) * pixels->pitch,
                       base + static_cast<std::ptrdiff_t>(src.y + bottom) * pixels->pitch, flat ? 0 : r.weight,
                       x0 - dst.x, x1 - dst.x, s_stretchedRow.data() + static_cast<std::ptrdiff_t>(x0 - dst.x) * 4);
            madeKey = key;
        }
        AddShares(s_stretchedRow.data() + static_cast<std::ptrdiff_t>(x0 - dst.x) * 4,
                  run + static_cast<std::ptrdiff_t>(y) * s_runPitch + x0 * 4, x1 - x0, tint);
    }
}
#endif

// A plain (unturned, unmirrored) additive copy summed into the run the way
// the software renderer would blend it: at its own size straight from the
// picture; scaled, with the picture scaled whole first (SDL does so when the
// copy is partly off the target, and for smooth scaling inside it too).
// False when the draw is not one this covers.
bool AddPlainCopyToRun(SysTexture* picture, const SDL_FRect& source, const SDL_FRect& destination)
{
    SDL_Texture* texture = picture->texture;
    Tint tint{};
    if (texture->format != SDL_PIXELFORMAT_ARGB8888 || !RunTint(texture, &tint) || !RunTarget().plain) {
        return false;
    }
    for (float v : {destination.x, destination.y, destination.w, destination.h}) {
        if (!(std::fabs(v) < kCoordinateLimit)) {
            return false;
        }
    }
    SDL_FRect clipped{0.0f, 0.0f, static_cast<float>(texture->w), static_cast<float>(texture->h)};
    if (!SDL_GetRectIntersectionFloat(&source, &clipped, &clipped) || clipped.w == 0.0f || clipped.h == 0.0f) {
        return true;  // SDL draws nothing either
    }
    const SDL_Rect src{static_cast<int>(clipped.x), static_cast<int>(clipped.y), static_cast<int>(clipped.w),
                       static_cast<int>(clipped.h)};
    const SDL_Rect dst{static_cast<int>(destination.x), static_cast<int>(destination.y),
                       static_cast<int>(destination.w), static_cast<int>(destination.h)};
    const int targetW = RunTarget().w, targetH = RunTarget().h;
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) {
        return false;
    }
    const bool scaled = src.w != dst.w || src.h != dst.h;
    const bool inside = dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= targetW && dst.y + dst.h <= targetH;
    SDL_ScaleMode scaleMode = SDL_SCALEMODE_NEAREST;
    if (!SDL_GetTextureScaleMode(texture, &scaleMode) || (scaled && inside && scaleMode != SDL_SCALEMODE_LINEAR)) {
        return false;  // inside the target SDL scales the nearest pixels and blends them in one pass
    }
    SDL_Surface* pixels = PixelCopy(picture);
    if (!pixels) {
        return false;
    }
    const int x0 = std::max(0, dst.x), y0 = std::max(0, dst.y);
    const int x1 = std::min(targetW, dst.x + dst.w), y1 = std::min(targetH, dst.y + dst.h);
    if (x1 <= x0 || y1 <= y0) {
        return true;
    }
#if defined(__SSE2__)
    if (scaled && scaleMode == SDL_SCALEMODE_LINEAR && src.w >= 2 && src.h >= 2 && dst.w <= kMaxStretchSide &&
        dst.h <= kMaxStretchSide) {
        uint8_t* run = RunPixels(targetW, targetH);
        if (!run) {
            return false;
        }
        AddStretchedToRun(picture, pixels, src, dst, x0, y0, x1, y1, tint, run);
        Grow(s_runDirty, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
        return true;
    }
#endif
    // The image blended, and where its top-left pixel lands.
    const SDL_Surface* image = pixels;
    int imageX = src.x, imageY = src.y;
    if (scaled) {
        image = ScaledPictureFor(picture, pixels, src, dst.w, dst.h, scaleMode);
        imageX = imageY = 0;
    }
    uint8_t* run = image ? RunPixels(targetW, targetH) : nullptr;
    if (!run) {
        return false;
    }
    const auto* base = static_cast<const uint8_t*>(image->pixels);
    for (int y = y0; y < y1; ++y) {
        const uint8_t* from =
            base + static_cast<std::ptrdiff_t>(imageY + y - dst.y) * image->pitch + (imageX + x0 - dst.x) * 4;
        AddShares(from, run + static_cast<std::ptrdiff_t>(y) * s_runPitch + x0 * 4, x1 - x0, tint);
    }
    Grow(s_runDirty, SDL_Rect{x0, y0, x1 - x0, y1 - y0});
    return true;
}

// A draw whose alpha the software renderer takes as 0 leaves every pixel
// as it was under both blend modes (the destination is scaled by 255 / 255,
// which SDL's rounding keeps exact, and nothing is added): the title's
// sparks spend most of their life faded out.
bool ShowsNothing(SDL_Texture* texture)
{
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    float alpha = 1.0f;
    return SDL_GetTextureBlendMode(texture, &blend) && (blend == SDL_BLENDMODE_BLEND || blend == SDL_BLENDMODE_ADD) &&
           SDL_GetTextureAlphaModFloat(texture, &alpha) && TintByte(alpha) == 0 && SoftwareRenderer();
}

// Whether a turned draw is blended by BlendShares: a tinted colour under
// the ordinary blend (SDL's untinted blend takes another, faster routine
// with other rounding, and stays SDL's), on a target this file reproduces.
bool BlendedHere(SDL_BlendMode blend, float red, float green, float blue, int targetW, int targetH)
{
    int w = 0, h = 0;
    return blend == SDL_BLENDMODE_BLEND && (TintByte(red) != 255 || TintByte(green) != 255 || TintByte(blue) != 255) &&
           PlainSoftwareTarget() && SDL_GetCurrentRenderOutputSize(g_renderer, &w, &h) && w == targetW && h == targetH;
}

bool Additive(SDL_Texture* texture)
{
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    return SDL_GetTextureBlendMode(texture, &blend) && blend == SDL_BLENDMODE_ADD;
}

// ---- Kept turns
//
// A picture drawn again at the same size, angle, centre and mirroring turns
// into the same pixels wherever it lands: the title's swords once they have
// settled, and each spark for its whole life. The whole turned box is kept
// and each draw reads its visible part. A turn is kept only the second time
// it is seen, so the spinning flares, at a new angle every frame, are turned
// as before and cost no copy.

struct TurnKey {
    const SysTexture* picture;
    SDL_Rect source;
    int w, h;
    double angle;
    SDL_FPoint centre;
    SDL_FlipMode flip;
    SDL_ScaleMode scaleMode;
};

bool SameTurn(const TurnKey& a, const TurnKey& b)
{
    return a.picture == b.picture && SDL_RectsEqual(&a.source, &b.source) && a.w == b.w && a.h == b.h &&
           a.angle == b.angle && a.centre.x == b.centre.x && a.centre.y == b.centre.y && a.flip == b.flip &&
           a.scaleMode == b.scaleMode;
}

struct KeptTurn {
    TurnKey key;
    SDL_Rect box;
    RowSpan* spans;   // each row's covered columns; over buffer
    uint8_t* pixels;  // box.w x box.h, rows packed; over buffer, after the spans
    void* buffer;     // kept when the slot takes another turn; null: free
    size_t capacity;
    int lastFrame;
    bool made;
};
constexpr int kKeptTurnSlots = 32;
constexpr size_t kKeptTurnBudgetBytes = 16u << 20;
constexpr size_t kKeptTurnMaxBytes = 8u << 20;  // a larger box is turned where it shows
constexpr int kKeptTurnKeepFrames = 3;
KeptTurn s_keptTurns[kKeptTurnSlots] = {};

// The turns seen lately, by a hash of their key: a turn is kept when it
// comes again. A hash that collides only keeps a turn one draw early.
constexpr int kSeenTurns = 128;
uint64_t s_seenTurns[kSeenTurns] = {};
int s_seenNext = 0;

uint64_t TurnHash(const TurnKey& k)
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    uint64_t angleBits = 0;
    std::memcpy(&angleBits, &k.angle, sizeof angleBits);
    uint32_t centreX = 0, centreY = 0;
    std::memcpy(&centreX, &k.centre.x, sizeof centreX);
    std::memcpy(&centreY, &k.centre.y, sizeof centreY);
    mix(reinterpret_cast<uintptr_t>(k.picture));
    mix((static_cast<uint64_t>(static_cast<uint32_t>(k.source.x)) << 32) | static_cast<uint32_t>(k.source.y));
    mix((static_cast<uint64_t>(static_cast<uint32_t>(k.source.w)) << 32) | static_cast<uint32_t>(k.source.h));
    mix((static_cast<uint64_t>(static_cast<uint32_t>(k.w)) << 32) | static_cast<uint32_t>(k.h));
    mix(angleBits);
    mix((static_cast<uint64_t>(centreX) << 32) | centreY);
    mix((static_cast<uint64_t>(k.flip) << 32) | static_cast<uint32_t>(k.scaleMode));
    return h | 1;  // never 0, the empty record
}

// True when the turn was seen before; else it is noted.
bool SeenTurn(uint64_t hash)
{
    for (uint64_t seen : s_seenTurns) {
        if (seen == hash) {
            return true;
        }
    }
    s_seenTurns[s_seenNext] = hash;
    s_seenNext = (s_seenNext + 1) % kSeenTurns;
    return false;
}

void DropKeptTurn(KeptTurn& slot)
{
    SDL_free(slot.buffer);
    slot = KeptTurn{};
}

// The whole turned box of the key, kept; null when this turn is not kept
// (seen for the first time, too large, or no memory): the caller then turns
// the visible part itself.
const KeptTurn* KeptTurnFor(const TurnKey& key, const SDL_Rect& box, double cosAngle, double sinAngle,
                            SDL_Surface* pixels, bool whole)
{
    KeptTurn* oldest = &s_keptTurns[0];
    size_t bytes = 0;
    for (KeptTurn& s : s_keptTurns) {
        if (s.made && SameTurn(s.key, key)) {
            s.lastFrame = g_frameCounter;
            return &s;
        }
        if (!s.buffer || (oldest->buffer && s.lastFrame < oldest->lastFrame)) {
            oldest = &s;
        }
        bytes += s.capacity;
    }
    const size_t pixelBytes = static_cast<size_t>(box.w) * static_cast<size_t>(box.h) * 4;
    const size_t wanted = pixelBytes + static_cast<size_t>(box.h) * sizeof(RowSpan);
    if (wanted > kKeptTurnMaxBytes || !SeenTurn(TurnHash(key))) {
        return nullptr;
    }
    // The least recently drawn go first, down to the budget.
    bytes -= oldest->capacity >= wanted ? 0 : oldest->capacity;
    while (bytes + (oldest->capacity >= wanted ? 0 : wanted) > kKeptTurnBudgetBytes) {
        KeptTurn* victim = nullptr;
        for (KeptTurn& s : s_keptTurns) {
            if (s.buffer && &s != oldest && (!victim || s.lastFrame < victim->lastFrame)) {
                victim = &s;
            }
        }
        if (!victim) {
            return nullptr;
        }
        bytes -= victim->capacity;
        DropKeptTurn(*victim);
    }
    KeptTurn& slot = *oldest;
    slot.made = false;
    if (slot.capacity < wanted) {
        SDL_free(slot.buffer);
        slot.buffer = SDL_malloc(wanted);
        slot.capacity = slot.buffer ? wanted : 0;
        if (!slot.buffer) {
            return nullptr;
        }
    }
    const AlphaRow* alphaRows = nullptr;
    SDL_Surface* scaled =
        whole ? pixels : ScaledPictureFor(key.picture, pixels, key.source, key.w, key.h, key.scaleMode, &alphaRows);
    if (!scaled) {
        return nullptr;
    }
    slot.key = key;
    slot.box = box;
    slot.spans = static_cast<RowSpan*>(slot.buffer);  // first: they need the stricter alignment
    slot.pixels = static_cast<uint8_t*>(slot.buffer) + static_cast<size_t>(box.h) * sizeof(RowSpan);
    TurnRegion(scaled, box, cosAngle, sinAngle, key.angle, key.centre, key.scaleMode != SDL_SCALEMODE_NEAREST,
               (key.flip & SDL_FLIP_HORIZONTAL) != 0, (key.flip & SDL_FLIP_VERTICAL) != 0, 0, 0, box.w, box.h,
               slot.pixels, box.w * 4, alphaRows);
    std::memcpy(slot.spans, s_spans, static_cast<size_t>(box.h) * sizeof(RowSpan));
    slot.lastFrame = g_frameCounter;
    slot.made = true;
    return &slot;
}

// SDL's turned draw on the software renderer, on the visible part only.
// False when the draw is not one this path covers; SDL then draws it.
bool DrawTurnedInSoftware(SysTexture* picture, const SDL_FRect& source, const SDL_FRect& destination, double angle,
                          const SDL_FPoint& centre, SDL_FlipMode flip)
{
    SDL_Texture* texture = picture->texture;
    // SDL's own shortcut to the plain copy, and what it cannot turn.
    if (flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360) {
        return false;
    }
    if (texture->format != SDL_PIXELFORMAT_ARGB8888 || !SoftwareRenderer() || !SDL_GetRenderTarget(g_renderer)) {
        return false;
    }
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    if (!SDL_GetTextureBlendMode(texture, &blend) || (blend != SDL_BLENDMODE_BLEND && blend != SDL_BLENDMODE_ADD)) {
        return false;
    }
    float scaleX = 0.0f, scaleY = 0.0f;
    SDL_Rect viewport{};
    if (!SDL_GetRenderScale(g_renderer, &scaleX, &scaleY) || scaleX != 1.0f || scaleY != 1.0f ||
        !SDL_GetRenderViewport(g_renderer, &viewport) || viewport.x != 0 || viewport.y != 0) {
        return false;
    }
    for (float v : {destination.x, destination.y, destination.w, destination.h, centre.x, centre.y}) {
        if (!(std::fabs(v) < kCoordinateLimit)) {
            return false;
        }
    }
    if (!std::isfinite(angle)) {
        return false;
    }
    SDL_FRect clipped{0.0f, 0.0f, static_cast<float>(texture->w), static_cast<float>(texture->h)};
    if (!SDL_GetRectIntersectionFloat(&source, &clipped, &clipped)) {
        return true;  // SDL draws nothing either
    }
    const SDL_Rect src{static_cast<int>(clipped.x), static_cast<int>(clipped.y), static_cast<int>(clipped.w),
                       static_cast<int>(clipped.h)};
    const SDL_Rect dst{static_cast<int>(destination.x), static_cast<int>(destination.y),
                       static_cast<int>(destination.w), static_cast<int>(destination.h)};
    if (src.w <= 0 || src.h <= 0 || dst.w <= 0 || dst.h <= 0) {
        return false;
    }
    int targetW = 0, targetH = 0;
    if (!SDL_GetCurrentRenderOutputSize(g_renderer, &targetW, &targetH)) {
        return false;
    }

    SDL_Rect box{};
    double cosAngle = 0.0, sinAngle = 0.0;
    TurnedBox(dst.w, dst.h, angle, centre, &box, &cosAngle, &sinAngle);
    if (box.w > kMaxTurnedSide || box.h > kMaxTurnedSide) {
        return false;  // the fixed-point steps along a row would overflow
    }
    const int left = dst.x + box.x;
    const int top = dst.y + box.y;
    const int x0 = std::max(0, -left);
    const int y0 = std::max(0, -top);
    const int x1 = std::min(box.w, targetW - left);
    const int y1 = std::min(box.h, targetH - top);
    if (x1 <= x0 || y1 <= y0) {
        return true;  // wholly off the target
    }

    SDL_Surface* pixels = PixelCopy(picture);
    SDL_ScaleMode scaleMode = SDL_SCALEMODE_NEAREST;
    if (!pixels || !SDL_GetTextureScaleMode(texture, &scaleMode)) {
        return false;
    }
    const bool whole =
        src.x == 0 && src.y == 0 && src.w == dst.w && src.h == dst.h && src.w == pixels->w && src.h == pixels->h;
    const TurnKey key{picture, src, dst.w, dst.h, angle, centre, flip, scaleMode};
    const KeptTurn* kept = KeptTurnFor(key, box, cosAngle, sinAngle, pixels, whole);
    const SDL_Rect region{0, 0, x1 - x0, y1 - y0};
    Tint tint{};
    uint8_t* run = RunTint(texture, &tint) && RunTarget().plain ? RunPixels(targetW, targetH) : nullptr;
    if (run && kept) {
        // Straight from the kept picture, its covered columns on the target.
        for (int row = 0; row < region.h; ++row) {
            const RowSpan& span = kept->spans[static_cast<size_t>(y0 + row)];
            const int from = std::max(span.first, x0), to = std::min(span.last, x1);
            if (from < to) {
                AddShares(kept->pixels + (static_cast<std::ptrdiff_t>(y0 + row) * box.w + from) * 4,
                          run + static_cast<std::ptrdiff_t>(top + y0 + row) * s_runPitch + (left + from) * 4, to - from,
                          tint);
            }
        }
        Grow(s_runDirty, SDL_Rect{left + x0, top + y0, region.w, region.h});
        return true;
    }
    SDL_Surface* scaled = nullptr;
    const AlphaRow* alphaRows = nullptr;
    if (!kept) {
        scaled = whole ? pixels : ScaledPictureFor(picture, pixels, src, dst.w, dst.h, scaleMode, &alphaRows);
        if (!scaled) {
            return false;
        }
    }
    if (!EnsureStage(x1 - x0, y1 - y0)) {
        return false;
    }
    void* out = nullptr;
    int pitch = 0;
    if (!SDL_LockTexture(s_stage, &region, &out, &pitch)) {
        return false;
    }
    if (kept) {
        // The visible rows of the kept picture, with their covered columns.
        for (int row = 0; row < region.h; ++row) {
            std::memcpy(static_cast<uint8_t*>(out) + static_cast<std::ptrdiff_t>(row) * pitch,
                        kept->pixels + (static_cast<std::ptrdiff_t>(y0 + row) * box.w + x0) * 4,
                        static_cast<size_t>(region.w) * 4);
            const RowSpan& span = kept->spans[static_cast<size_t>(y0 + row)];
            RowSpan& visible = s_spans[static_cast<size_t>(row)];
            visible.first = std::max(span.first, x0) - x0;
            visible.last = std::min(span.last, x1) - x0;
            if (visible.first >= visible.last) {
                visible.first = visible.last = 0;
            }
        }
    } else {
        TurnRegion(scaled, box, cosAngle, sinAngle, angle, centre, scaleMode != SDL_SCALEMODE_NEAREST,
                   (flip & SDL_FLIP_HORIZONTAL) != 0, (flip & SDL_FLIP_VERTICAL) != 0, x0, y0, x1, y1,
                   static_cast<uint8_t*>(out), pitch, alphaRows, run == nullptr);
    }
    if (run) {
        for (int row = 0; row < region.h; ++row) {
            const RowSpan& span = s_spans[static_cast<size_t>(row)];
            if (span.first < span.last) {
                AddShares(static_cast<const uint8_t*>(out) + static_cast<std::ptrdiff_t>(row) * pitch + span.first * 4,
                          run + static_cast<std::ptrdiff_t>(top + y0 + row) * s_runPitch + (left + x0 + span.first) * 4,
                          span.last - span.first, tint);
            }
        }
        SDL_UnlockTexture(s_stage);
        Grow(s_runDirty, SDL_Rect{left + x0, top + y0, region.w, region.h});
        return true;
    }
    FlushRun();
    float red = 1.0f, green = 1.0f, blue = 1.0f, alpha = 1.0f;
    SDL_GetTextureColorModFloat(texture, &red, &green, &blue);
    SDL_GetTextureAlphaModFloat(texture, &alpha);
    if (BlendedHere(blend, red, green, blue, targetW, targetH)) {
        // SDL's tinted blend is its slowest: the target's pixels under the
        // region are read once, blended here and copied back whole.
        const SDL_Rect under{left + x0, top + y0, region.w, region.h};
        SDL_Surface* target = SDL_RenderReadPixels(g_renderer, &under);
        if (target && target->format == SDL_PIXELFORMAT_ARGB8888 && target->w == region.w && target->h == region.h) {
            const Tint tinted{TintByte(red), TintByte(green), TintByte(blue), TintByte(alpha)};
            for (int row = 0; row < region.h; ++row) {
                uint8_t* stageRow = static_cast<uint8_t*>(out) + static_cast<std::ptrdiff_t>(row) * pitch;
                const uint8_t* targetRow =
                    static_cast<const uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(row) * target->pitch;
                const RowSpan& span = s_spans[static_cast<size_t>(row)];
                const int first = span.first < span.last ? span.first : region.w;
                const int last = span.first < span.last ? span.last : region.w;
                BlendShares(stageRow + first * 4, targetRow + first * 4, stageRow + first * 4, last - first, tinted);
                std::memcpy(stageRow, targetRow, static_cast<size_t>(first) * 4);
                std::memcpy(stageRow + last * 4, targetRow + last * 4, static_cast<size_t>(region.w - last) * 4);
            }
            SDL_DestroySurface(target);
            SDL_UnlockTexture(s_stage);
            SDL_SetTextureColorModFloat(s_stage, 1.0f, 1.0f, 1.0f);
            SDL_SetTextureAlphaModFloat(s_stage, 1.0f);
            SDL_SetTextureBlendMode(s_stage, SDL_BLENDMODE_NONE);
            SDL_SetTextureScaleMode(s_stage, SDL_SCALEMODE_NEAREST);
            const SDL_FRect area{0.0f, 0.0f, static_cast<float>(region.w), static_cast<float>(region.h)};
            const SDL_FRect to{static_cast<float>(under.x), static_cast<float>(under.y), area.w, area.h};
            SDL_RenderTexture(g_renderer, s_stage, &area, &to);
            return true;
        }
        SDL_DestroySurface(target);
    }
    SDL_UnlockTexture(s_stage);
    SDL_SetTextureColorModFloat(s_stage, red, green, blue);
    SDL_SetTextureAlphaModFloat(s_stage, alpha);
    SDL_SetTextureBlendMode(s_stage, blend);
    SDL_SetTextureScaleMode(s_stage, SDL_SCALEMODE_NEAREST);
    // What the turn leaves uncovered is transparent black, which changes
    // nothing under either blend mode: each strip of rows is blended only
    // across the columns its rows cover.
    for (int strip = 0; strip < region.h; strip += kStripRows) {
        const int stripEnd = std::min(region.h, strip + kStripRows);
        int first = region.w, last = 0;
        for (int row = strip; row < stripEnd; ++row) {
            const RowSpan& span = s_spans[static_cast<size_t>(row)];
            if (span.first < span.last) {
                first = std::min(first, span.first);
                last = std::max(last, span.last);
            }
        }
        if (first >= last) {
            continue;
        }
        const SDL_FRect from{static_cast<float>(first), static_cast<float>(strip), static_cast<float>(last - first),
                             static_cast<float>(stripEnd - strip)};
        const SDL_FRect to{static_cast<float>(left + x0 + first), static_cast<float>(top + y0 + strip), from.w, from.h};
        SDL_RenderTexture(g_renderer, s_stage, &from, &to);
    }
    return true;
}

}  // namespace

void SysRenderTextureRotated(SysTexture* texture, const SDL_FRect& source, const SDL_FRect& destination, double angle,
                             const SDL_FPoint& centre, SDL_FlipMode flip)
{
    if (!texture || !texture->texture || !g_renderer) {
        return;
    }
    // A texture of a renderer since closed is left to SDL, which refuses it
    // without touching it.
    const bool ours = SDL_GetRendererFromTexture(texture->texture) == g_renderer;
    if (ours && ShowsNothing(texture->texture)) {
        return;
    }
    const bool plain = flip == SDL_FLIP_NONE && static_cast<int>(angle / 360) == angle / 360;
    // An additive draw outside a run is a run of its own: SDL's tinted
    // additive blend is its slowest routine, the run's sum and single
    // untinted add give the same pixels for less.
    const bool ownRun = ours && !s_runOpen && Additive(texture->texture);
    s_runOpen = s_runOpen || ownRun;
    const bool drawn = ours && (plain ? AddPlainCopyToRun(texture, source, destination)
                                      : DrawTurnedInSoftware(texture, source, destination, angle, centre, flip));
    if (ownRun) {
        FlushRun();
        s_runOpen = false;
    }
    if (drawn) {
        return;
    }
    FlushRun();
    SDL_RenderTextureRotated(g_renderer, texture->texture, &source, &destination, angle, &centre, flip);
}

// A straight quad many times the size of the target (the title's fighter
// flies in from far larger than the screen) is cut to the part on the target
// as it is drawn: the software renderer scales the whole quad into a scratch
// surface first, hundreds of megabytes a frame. The draw lists keep the
// caller's quad, so in-between frames blend the zoom as drawn. Ordinary draws
// are left exactly as they are. False when nothing of it is on the target.
bool SysClipOversizedDraw(SDL_FRect& source, SDL_FRect& destination, double angle, SDL_FlipMode flip)
{
    int pixelsW = 0;
    int pixelsH = 0;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    if (angle != 0.0 || flip != SDL_FLIP_NONE || destination.w <= 0.0f || destination.h <= 0.0f ||
        !SDL_GetCurrentRenderOutputSize(g_renderer, &pixelsW, &pixelsH) ||
        !SDL_GetRenderScale(g_renderer, &scaleX, &scaleY) || scaleX <= 0.0f || scaleY <= 0.0f) {
        return true;
    }
    // The target's size in the coordinates the draw is given in.
    const float targetW = static_cast<float>(pixelsW) / scaleX;
    const float targetH = static_cast<float>(pixelsH) / scaleY;
    if (destination.w <= 2.0f * targetW && destination.h <= 2.0f * targetH) {
        return true;
    }
    const float left = std::max(destination.x, 0.0f);
    const float top = std::max(destination.y, 0.0f);
    const float right = std::min(destination.x + destination.w, targetW);
    const float bottom = std::min(destination.y + destination.h, targetH);
    if (right <= left || bottom <= top) {
        return false;
    }
    const float perX = source.w / destination.w;
    const float perY = source.h / destination.h;
    source = SDL_FRect{source.x + (left - destination.x) * perX, source.y + (top - destination.y) * perY,
                       (right - left) * perX, (bottom - top) * perY};
    destination = SDL_FRect{left, top, right - left, bottom - top};
    return true;
}

void SysFreeTexturePixelCopy(SysTexture* texture)
{
    for (ScaledPicture& s : s_scaled) {
        if (s.surface && s.picture == texture) {
            DropScaled(s);
        }
    }
    for (KeptTurn& s : s_keptTurns) {
        if (s.buffer && s.key.picture == texture) {
            DropKeptTurn(s);
        }
    }
#if defined(__SSE2__)
    if (s_rowClasses.picture == texture) {
        s_rowClasses = RowClasses{};
    }
#endif
    if (texture && texture->pixelCopy) {
        SDL_DestroySurface(texture->pixelCopy);
        texture->pixelCopy = nullptr;
        for (SysTexture*& r : s_copied) {
            if (r == texture) {
                r = nullptr;
            }
        }
    }
}

void SysDropIdleSoftDrawMemory()
{
    // The scaled pictures a draw would no longer find (the same age test as
    // ScaledPictureFor's): the title's large flares are not kept into play.
    for (ScaledPicture& s : s_scaled) {
        if (s.buffer && g_frameCounter - s.lastFrame > kScaledKeepFrames) {
            DropScaled(s);
        }
    }
    for (KeptTurn& s : s_keptTurns) {
        if (s.buffer && g_frameCounter - s.lastFrame > kKeptTurnKeepFrames) {
            DropKeptTurn(s);
        }
    }
    for (SysTexture* r : s_copied) {
        if (r && g_frameCounter - r->pixelCopyFrame > kCopyKeepFrames) {
            SysFreeTexturePixelCopy(r);
        }
    }
}

void SysBeginAdditiveRun() { s_runOpen = true; }

void SysEndAdditiveRun()
{
    FlushRun();
    s_runOpen = false;
}

void SysFlushAdditiveRun() { FlushRun(); }

void SysReleaseRotateStage()
{
    FlushRun();
    s_runOpen = false;
    if (s_run) {
        SDL_DestroyTexture(s_run);
        s_run = nullptr;
    }
    s_runW = s_runH = 0;
    s_runStale = s_runDirty = SDL_Rect{};
    if (s_stage) {
        SDL_DestroyTexture(s_stage);
        s_stage = nullptr;
    }
    s_stageW = s_stageH = 0;
    for (ScaledPicture& s : s_scaled) {
        DropScaled(s);
    }
    for (KeptTurn& s : s_keptTurns) {
        DropKeptTurn(s);
    }
}
