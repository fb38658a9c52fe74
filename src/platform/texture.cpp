/*
 * Loads pictures into renderer textures and draws them, along with filled rectangles, lines and
 * points, onto the back buffer. Each draw is rendered at once when a renderer exists, and is also
 * recorded as a draw command with the same normalised corners, colour and blend mode. Loading
 * reads the file and checks the size in its header. A plain 32-bit TGA is then uploaded straight
 * from the bytes; anything else goes through the one SDL_image decoder for the kind found.
 * Released records wait on g_releasedTextures for two flips before they are freed.
 * SysCheckBlendModes, run once a renderer is open, decides whether SysBlendModeFor returns
 * composed or standard SDL modes; until it runs, every composed mode is assumed to work.
 */
#include "platform/texture.h"

#include "platform/drawcommands.h"
#include "platform/pack.h"
#include "platform/sdl_handles.h"
#include "platform/softdraw.h"

#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

// Head of the released-record list, newest first. SysReleaseTexture pushes onto it and
// FreeReleasedRecords unlinks and frees from it.
SysTexture* g_releasedTextures = nullptr;

namespace {

// One entry per BlendType value, 0 to 6, which indexes every table below.
constexpr int kBlendTypes = 7;

SysTextureFreedHook s_freedHook = nullptr;
// Whether the renderer accepted each composed mode. All are true until SysCheckBlendModes probes a
// renderer.
bool s_blendSupported[kBlendTypes] = {true, true, true, true, true, true, true};
// The renderer's lack of composed modes is logged once in the program.
bool s_blendLackLogged = false;
// Rebuilt by every probe that finds a lack, whether or not it is logged.
char s_blendNotice[128] = "";

// The type must be 0..6 because it indexes the table unchecked; SysBlendModeFor keeps it there.
// Colour is src times the first factor plus dst times the second, so BLEND_NORMAL's pair is
// ordinary alpha blending and BLEND_ADDITIVE's adds the source weighted by its alpha. The alpha
// factors ZERO and ONE leave the back buffer's alpha unchanged for every type.
SDL_BlendMode ComposedBlendMode(int type)
{
    // Colour: ADD of the two factors below; alpha: the destination's is kept.
    static const SDL_BlendFactor kFactors[kBlendTypes][2] = {
        {SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_DST_ALPHA},
        {SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA},
        {SDL_BLENDFACTOR_SRC_ALPHA, SDL_BLENDFACTOR_ONE},
        {SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ZERO},
        {SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDFACTOR_ONE},
    };
    return SDL_ComposeCustomBlendMode(kFactors[type][0], kFactors[type][1], SDL_BLENDOPERATION_ADD,
                                      SDL_BLENDFACTOR_ZERO, SDL_BLENDFACTOR_ONE, SDL_BLENDOPERATION_ADD);
}

// SDL's standard modes nearest to each type, for renderers that refuse the
// composed ones. The back buffer is opaque, so "destination alpha" adds.
constexpr SDL_BlendMode kStandardBlendModes[kBlendTypes] = {
    SDL_BLENDMODE_ADD,  SDL_BLENDMODE_BLEND, SDL_BLENDMODE_BLEND_PREMULTIPLIED, SDL_BLENDMODE_BLEND, SDL_BLENDMODE_ADD,
    SDL_BLENDMODE_NONE, SDL_BLENDMODE_ADD,
};

// Positions far off the screen are cut here so the casts stay defined.
int TruncateCoordinate(float v)
{
    // The limit lies well inside int range, so the cast cannot overflow: 3e9 gives 100000000, and
    // -3.7 truncates toward zero to -3.
    constexpr float kLimit = 100000000.0f;
    // NaN fails both comparisons and would reach the cast, so it maps to 0.
    if (std::isnan(v)) {
        return 0;
    }
    return v >= kLimit ? 100000000 : (v <= -kLimit ? -100000000 : static_cast<int>(v));
}

// Pictures are TGA, PNG or JPEG. Their headers are read before decoding, so
// that a few hostile bytes cannot make the decoder allocate gigabytes: no side
// may pass 16384 pixels and no picture 256 MiB of pixels.
enum class PictureKind { NONE, TGA, PNG, JPEG };

constexpr uint32_t kMaxPictureSide = 16384;
// At four bytes per decoded pixel, the largest allowed picture decodes to no more than
// kMaxDataFileBytes.
constexpr uint64_t kMaxPicturePixels = kMaxDataFileBytes / 4;

// Big-endian reads, the byte order in which PNG and JPEG store their sizes.
uint32_t Be16(const uint8_t* p) { return static_cast<uint32_t>(p[0]) << 8 | p[1]; }
uint32_t Be32(const uint8_t* p) { return Be16(p) << 16 | Be16(p + 2); }

// The frame size of a JPEG: the first start-of-frame segment.
bool JpegSize(const uint8_t* data, size_t size, uint32_t* w, uint32_t* h)
{
    // Starts after the two-byte start-of-image marker that ClassifyPicture has already matched.
    size_t pos = 2;
    // Each step needs a marker and its two-byte length. Running out before a frame header is found
    // means no size.
    while (pos + 4 <= size) {
        // A segment must begin with 0xFF; any other byte ends the search.
        if (data[pos] != 0xFF) {
            return false;
        }
        const uint8_t marker = data[pos + 1];
        if (marker == 0xFF) {
            ++pos;  // fill byte
            continue;
        }
        // TEM and the RSTn restart markers carry no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            pos += 2;  // markers without a length
            continue;
        }
        const size_t length = Be16(data + pos + 2);
        // SOF0..SOF15, except C4, C8 and CC, which sit in the same range but are not frame headers
        // in the JPEG standard.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the length come precision (1 byte), height (2) and width (2), so height is at
            // pos+5 and width at pos+7, and nine bytes from pos must be present.
            if (length < 7 || pos + 9 > size) {
                return false;
            }
            *h = Be16(data + pos + 5);
            *w = Be16(data + pos + 7);
            return true;
        }
        // A length counts its own two bytes, so anything below 2 is malformed.
        if (length < 2) {
            return false;
        }
        // Skips the marker and the segment: an APP0 of length 16 at pos 2 moves pos to 20.
        pos += 2 + length;
    }
    return false;
}

// What the bytes are and whether their size is acceptable; why not, in reason.
PictureKind ClassifyPicture(const uint8_t* data, size_t size, const char* type, const char** reason)
{
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PictureKind kind = PictureKind::NONE;
    uint32_t w = 0, h = 0;
    bool known = false;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) {
        kind = PictureKind::PNG;
        // IHDR must be the first chunk; the width is at byte 16 and the height at byte 20.
        known = size >= 24 && std::memcmp(data + 12, "IHDR", 4) == 0;
        if (known) {
            w = Be32(data + 16);
            h = Be32(data + 20);
        }
    } else if (size >= 4 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF) {
        kind = PictureKind::JPEG;
        known = JpegSize(data, size, &w, &h);
    } else if (type && SDL_strcasecmp(type, "tga") == 0) {
        kind = PictureKind::TGA;
        known = size >= 18;
        if (known) {
            // TGA sides are little-endian 16-bit values at bytes 12 and 14.
            w = static_cast<uint32_t>(data[12]) | static_cast<uint32_t>(data[13]) << 8;
            h = static_cast<uint32_t>(data[14]) | static_cast<uint32_t>(data[15]) << 8;
        }
    } else {
        *reason = "not a TGA, PNG or JPEG picture";
        return PictureKind::NONE;
    }
    if (!known) {
        *reason = "no picture size in its header";
        return PictureKind::NONE;
    }
    // The sides and the total pixel count are limited separately, so a long thin picture can fail
    // on a side even when its total is allowed.
    if (w > kMaxPictureSide || h > kMaxPictureSide || static_cast<uint64_t>(w) * h > kMaxPicturePixels) {
        *reason = "the picture is too large";
        return PictureKind::NONE;
    }
    return kind;
}

// The pixel format the renderer keeps a picture of `format` in, chosen as
// SDL_CreateTextureFromSurface chooses it for a picture without a palette or
// colour key: the same format when the renderer has it, else the renderer's
// first ordinary format that has (or lacks) alpha as the picture does.
// SDL_PIXELFORMAT_UNKNOWN when the renderer lists none.
SDL_PixelFormat TextureFormatFor(SDL_PixelFormat format)
{
    // The renderer's texture formats, as a list ended by SDL_PIXELFORMAT_UNKNOWN.
    const auto* formats = static_cast<const SDL_PixelFormat*>(SDL_GetPointerProperty(
        SDL_GetRendererProperties(g_renderer), SDL_PROP_RENDERER_TEXTURE_FORMATS_POINTER, nullptr));
    if (!formats || formats[0] == SDL_PIXELFORMAT_UNKNOWN) {
        return SDL_PIXELFORMAT_UNKNOWN;
    }
    // An exact match means the picture needs no conversion.
    for (const SDL_PixelFormat* f = formats; *f != SDL_PIXELFORMAT_UNKNOWN; ++f) {
        if (*f == format) {
            return format;
        }
    }
    const bool alpha = SDL_ISPIXELFORMAT_ALPHA(format);
    // FOURCC formats are skipped, and the first format whose alpha matches is taken. For example,
    // an RGB24 picture on a renderer listing ARGB8888 and then XRGB8888 gets XRGB8888.
    for (const SDL_PixelFormat* f = formats; *f != SDL_PIXELFORMAT_UNKNOWN; ++f) {
        if (!SDL_ISPIXELFORMAT_FOURCC(*f) && SDL_ISPIXELFORMAT_ALPHA(*f) == alpha) {
            return *f;
        }
    }
    return formats[0];
}

// Every picture the game ships is a TGA of 32-bit pixels, uncompressed, top
// row first: its bytes are already the rows of an ARGB8888 texture. Such a
// file goes to the texture straight from the bytes read, without a decoded
// copy of the picture in between. Null, with nothing logged, for any other
// kind of TGA (and when the texture cannot be made), which the decoder then
// reads.
SDL_Texture* UploadPlainTga(const uint8_t* data, size_t size)
{
    constexpr size_t kHeaderBytes = 18;
    constexpr uint8_t kTrueColour = 2;
    constexpr uint8_t kTopRowFirst = 0x20;
    constexpr uint8_t kMirroredOrInterleaved = 0xD0;
    // The file qualifies only with no colour map, image type 2, 32 bits per pixel, and a
    // descriptor that has the top-row-first bit set and the kMirroredOrInterleaved bits clear.
    if (size < kHeaderBytes || data[1] != 0 || data[2] != kTrueColour || data[16] != 32 ||
        (data[17] & (kTopRowFirst | kMirroredOrInterleaved)) != kTopRowFirst) {
        return nullptr;
    }
    const int w = static_cast<int>(data[12] | data[13] << 8);
    const int h = static_cast<int>(data[14] | data[15] << 8);
    // data[0] is the length of the image id, 0..255 bytes between the header and the pixels.
    const size_t offset = kHeaderBytes + data[0];  // the image id field is skipped
    const size_t rowBytes = static_cast<size_t>(w) * 4;
    // Rows are counted by division, so rowBytes * h is never formed; w == 0 is tested first, so
    // rowBytes is nonzero there. A 64 x 32 picture with no id needs at least 8192 bytes after the
    // header: 8192 / 256 = 32. The bytes are uploaded unconverted, so the renderer must keep
    // ARGB8888 itself.
    if (w == 0 || h == 0 || size < offset || (size - offset) / rowBytes < static_cast<size_t>(h) ||
        TextureFormatFor(SDL_PIXELFORMAT_ARGB8888) != SDL_PIXELFORMAT_ARGB8888) {
        return nullptr;  // a short file is the decoder's to report
    }
    SDL_Texture* texture = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
    // The file's rows are tightly packed at w * 4 bytes. A failed upload returns null, and
    // SysLoadTexture falls back to the decoder.
    if (texture && !SDL_UpdateTexture(texture, nullptr, data + offset, static_cast<int>(rowBytes))) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    return texture;
}

// A decoded picture as a texture. Where the renderer keeps it in another
// pixel format (PNG and JPEG pictures), it is converted a band of rows at a
// time into the texture instead of into a second picture-sized copy first.
SDL_Texture* UploadSurface(SDL_Surface* surface)
{
    const SDL_PixelFormat format = surface->format;
    const SDL_PixelFormat target = TextureFormatFor(format);
    // Surfaces that need palettes, colour keys, locking or colour-space handling, that have YUV,
    // 10-bit or float formats, or that need no conversion at all go to SDL unchanged.
    if (target == SDL_PIXELFORMAT_UNKNOWN || target == format || SDL_ISPIXELFORMAT_FOURCC(format) ||
        SDL_ISPIXELFORMAT_FOURCC(target) || SDL_ISPIXELFORMAT_10BIT(format) || SDL_ISPIXELFORMAT_FLOAT(format) ||
        SDL_ISPIXELFORMAT_INDEXED(format) || SDL_GetSurfacePalette(surface) || SDL_SurfaceHasColorKey(surface) ||
        SDL_MUSTLOCK(surface) || SDL_GetSurfaceColorspace(surface) != SDL_COLORSPACE_SRGB) {
        return SDL_CreateTextureFromSurface(g_renderer, surface);
    }
    SDL_Texture* texture = SDL_CreateTexture(g_renderer, target, SDL_TEXTUREACCESS_STATIC, surface->w, surface->h);
    if (!texture) {
        return nullptr;
    }
    // For example, a 100-row picture goes up as bands of 32, 32, 32 and 4 rows, so the extra
    // memory is only 32 converted rows.
    constexpr int kBandRows = 32;
    const int bandPitch = surface->w * SDL_BYTESPERPIXEL(target);
    uint8_t* band = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(bandPitch) * kBandRows));
    // A failed malloc skips the loop and ends in the failure branch below.
    bool ok = band != nullptr;
    const auto* rows = static_cast<const uint8_t*>(surface->pixels);
    for (int y = 0; ok && y < surface->h; y += kBandRows) {
        const int n = std::min(kBandRows, surface->h - y);
        const SDL_Rect rect{0, y, surface->w, n};
        // Source rows are read at the surface's own pitch, which may include padding.
        ok = SDL_ConvertPixels(surface->w, n, format, rows + static_cast<size_t>(y) * surface->pitch, surface->pitch,
                               target, band, bandPitch) &&
             SDL_UpdateTexture(texture, &rect, band, bandPitch);
    }
    std::free(band);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // The surface's blend mode is carried over, as SDL_CreateTextureFromSurface does. Any failure
    // destroys the partly filled texture.
    if (!ok || !SDL_GetSurfaceBlendMode(surface, &blend) || !SDL_SetTextureBlendMode(texture, blend)) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    return texture;
}

// Uses the same blend rule as SysSetDrawColour: blending only when alpha is not exactly 1. The
// command is recorded with or without a renderer.
void RecordPrimitive(int kind, float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    DrawCommand* command = SysNewDrawCommand(kind);
    if (!command) {
        return;
    }
    command->blendMode = alpha != 1.0f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE;
    SysSetDrawCommandColour(command, red, green, blue, alpha);
    command->dstX1 = x1;
    command->dstY1 = y1;
    command->dstX2 = x2;
    command->dstY2 = y2;
}

// Frees the released records older than `frames` flips (all of them for -1),
// once everything that still holds one has forgotten it.
void FreeReleasedRecords(int frames)
{
    SysTexture** link = &g_releasedTextures;
    while (*link) {
        SysTexture* old = *link;
        // The age is subtracted modulo 2^32. A record released at frame 10 is freed only once the
        // counter reaches 13, since age 3 > 2.
        const uint32_t age = static_cast<uint32_t>(g_frameCounter) - static_cast<uint32_t>(old->releaseFrame);
        if (frames < 0 || age > static_cast<uint32_t>(frames)) {
            *link = old->nextReleased;
            SysForgetTextureInDrawLists(old);
            if (s_freedHook) {
                s_freedHook(old);
            }
            delete old;
        } else {
            link = &old->nextReleased;
        }
    }
}

}  // namespace

// Results reset to all-supported first. With no renderer, or if the probe texture cannot be made,
// the composed modes stay in use.
void SysCheckBlendModes()
{
    for (bool& supported : s_blendSupported) {
        supported = true;
    }
    s_blendNotice[0] = '\0';
    if (!g_renderer) {
        return;
    }
    SDL_Texture* probe = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    if (!probe) {
        return;
    }
    bool allSupported = true;
    for (int type = 0; type < kBlendTypes; ++type) {
        // Each mode the renderer refuses marks its type to use kStandardBlendModes instead.
        s_blendSupported[type] = SDL_SetTextureBlendMode(probe, ComposedBlendMode(type));
        allSupported = allSupported && s_blendSupported[type];
    }
    SDL_DestroyTexture(probe);
    if (allSupported) {
        return;
    }
    // The notice is rebuilt on every such probe, for SysBlendModeNotice. SDL_Log sees it only
    // once, until SysResetTexturesForProgram clears the flag.
    SDL_snprintf(s_blendNotice, sizeof s_blendNotice,
                 "The %s renderer cannot draw composed blend modes; using SDL's standard modes",
                 SDL_GetRendererName(g_renderer));
    if (!s_blendLackLogged) {
        s_blendLackLogged = true;
        SDL_Log("%s", s_blendNotice);
    }
}

const char* SysBlendModeNotice() { return s_blendNotice; }

bool SysCustomBlendModesSupported()
{
    for (bool supported : s_blendSupported) {
        if (!supported) {
            return false;
        }
    }
    return true;
}

uint32_t SysBlendModeFor(unsigned type)
{
    // Out-of-range types fall back to BLEND_NORMAL, so type 9 draws as type 1 and the tables stay
    // in range.
    const int t = type < kBlendTypes ? static_cast<int>(type) : BLEND_NORMAL;
    // Chosen per type, because a renderer may accept some composed modes and refuse others.
    return s_blendSupported[t] ? ComposedBlendMode(t) : kStandardBlendModes[t];
}

SysTexture* SysLoadTexture(const char* name)
{
    size_t size = 0;
    SysFileBuffer bytes = SysReadFile(name, &size);
    if (!bytes) {
        return nullptr;
    }
    // The extension is used only to recognise TGA. A name without a dot passes null and can then
    // only be PNG or JPEG.
    const char* dot = std::strrchr(name, '.');
    const char* reason = nullptr;
    const PictureKind kind = ClassifyPicture(bytes.get(), size, dot ? dot + 1 : nullptr, &reason);
    if (kind == PictureKind::NONE) {
        SDL_Log("Could not decode %s: %s", name, reason);
        return nullptr;
    }
    // The direct TGA upload needs a renderer. When it declines, the decoder below reads the same
    // bytes.
    SDL_Texture* pixels = kind == PictureKind::TGA && g_renderer ? UploadPlainTga(bytes.get(), size) : nullptr;
    if (!pixels) {
        // Only the decoder of the kind found runs, never a guess among all of
        // SDL_image's formats.
        SDL_IOStream* io = SDL_IOFromConstMem(bytes.get(), size);
        SDL_Surface* surface = nullptr;
        if (io) {
            surface = kind == PictureKind::PNG    ? IMG_LoadPNG_IO(io)
                      : kind == PictureKind::JPEG ? IMG_LoadJPG_IO(io)
                                                  : IMG_LoadTGA_IO(io);
            SDL_CloseIO(io);
        }
        // The file bytes are dropped before the upload, so they are not held at the same time as
        // the new texture.
        bytes.reset();
        if (!surface) {
            SDL_Log("Could not decode %s: %s", name, SDL_GetError());
            return nullptr;
        }
        pixels = g_renderer ? UploadSurface(surface) : nullptr;
        SDL_DestroySurface(surface);
    }
    // Frees the bytes on the direct path; on the decoder path they are already gone.
    bytes.reset();
    if (!pixels) {
        SDL_Log("Could not create a texture for %s: %s", name, g_renderer ? SDL_GetError() : "no renderer");
        return nullptr;
    }
    // Value-initialised, so released, the release link and the pixel copy all start zeroed.
    SysTexture* texture = new (std::nothrow) SysTexture{};
    if (!texture) {
        SDL_DestroyTexture(pixels);
        return nullptr;
    }
    texture->texture = pixels;
    texture->width = pixels->w;
    texture->height = pixels->h;
    texture->red = texture->green = texture->blue = texture->alpha = 1.0f;
    texture->colourMod = 0;
    texture->blendType = BLEND_NORMAL;
    texture->linearFilter = 0;
    // Nearest scaling matches linearFilter 0; SysDrawTexture sets the scale mode again on every
    // draw.
    SDL_SetTextureScaleMode(pixels, SDL_SCALEMODE_NEAREST);
    return texture;
}

void SysSetTextureFreedHook(SysTextureFreedHook hook) { s_freedHook = hook; }

void SysReleaseTexture(SysTexture* texture)
{
    // A second release of the same record, or a null one, does nothing.
    if (!texture || texture->released) {
        return;
    }
    SysFreeTexturePixelCopy(texture);
    if (texture->texture) {
        SDL_DestroyTexture(texture->texture);
        texture->texture = nullptr;
    }
    // The frame of release is the base from which FreeReleasedRecords measures age.
    texture->releaseFrame = g_frameCounter;
    texture->released = 1;
    texture->nextReleased = g_releasedTextures;
    g_releasedTextures = texture;

    // The recorded draw lists of the last two flips may still name a record;
    // older ones are freed, and everything that still holds them forgets them.
    FreeReleasedRecords(2);
}

void SysResetTexturesForProgram()
{
    // Every listed record is freed, whatever its age.
    FreeReleasedRecords(-1);
    for (bool& supported : s_blendSupported) {
        supported = true;
    }
    s_blendLackLogged = false;
    s_blendNotice[0] = '\0';
}

// Unlike a release, the record stays live and is never listed. Its width and height remain, but
// SysDrawTexture returns early because its texture is null.
void SysFreeTexturePixels(SysTexture* texture)
{
    SysFreeTexturePixelCopy(texture);
    if (texture && texture->texture) {
        SDL_DestroyTexture(texture->texture);
        texture->texture = nullptr;
    }
}

float SysTextureWidth(const SysTexture* texture) { return texture ? static_cast<float>(texture->width) : 0.0f; }

float SysTextureHeight(const SysTexture* texture) { return texture ? static_cast<float>(texture->height) : 0.0f; }

bool SysTextureReleased(const SysTexture* texture) { return texture && texture->released; }

void SysSetTextureBlend(SysTexture* texture, uint16_t type)
{
    // An out-of-range type is ignored and the old blend is kept.
    if (texture && type < kBlendTypes) {
        texture->blendType = type;
    }
}

void SysSetTextureColour(SysTexture* texture, float red, float green, float blue, float alpha)
{
    if (!texture) {
        return;
    }
    // Only the top is capped here; negatives and NaN are cut to 0 when drawn, through
    // SysClampUnit.
    texture->red = red < 1.0f ? red : 1.0f;
    texture->green = green < 1.0f ? green : 1.0f;
    texture->blue = blue < 1.0f ? blue : 1.0f;
    texture->alpha = alpha < 1.0f ? alpha : 1.0f;
    // For example, (1, 1, 1, 0.5) marks the texture tinted, and the blit wrappers then apply its
    // alpha.
    texture->colourMod = (red != 1.0f || green != 1.0f || blue != 1.0f || alpha != 1.0f) ? 1 : 0;
}

void SysSetTextureFilter(SysTexture* texture, bool linear)
{
    if (texture) {
        texture->linearFilter = linear ? 1 : 0;
    }
}

void SysDrawTexture(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, SysFRect* dst, float angle,
                    float centreX, float centreY, bool flipH, bool flipV, float alpha)
{
    // A null or pixel-less texture, or no renderer, draws nothing and records nothing.
    if (!texture || !texture->texture || !dst || !g_renderer) {
        return;
    }
    // Reversed corners are put in order and turned into a mirror, so the source width is never
    // negative.
    if (srcX1 > srcX2) {
        std::swap(srcX1, srcX2);
        flipH = !flipH;
    }
    if (srcY1 > srcY2) {
        std::swap(srcY1, srcY2);
        flipV = !flipV;
    }
    // A negative size is folded into the position plus a flip, and the centre is mirrored so it
    // stays on the same picture point: x 100, w -40, centreX 10 become x 60, w 40, centreX 30.
    if (dst->w < 0.0f) {
        dst->x += dst->w;
        dst->w = -dst->w;
        flipH = !flipH;
        centreX = dst->w - centreX;
    }
    if (dst->h < 0.0f) {
        dst->y += dst->h;
        dst->h = -dst->h;
        flipV = !flipV;
        centreY = dst->h - centreY;
    }
    SDL_FRect source{srcX1, srcY1, srcX2 - srcX1, srcY2 - srcY1};
    SDL_FRect destination{dst->x, dst->y, dst->w, dst->h};
    const int flip = (flipH ? SDL_FLIP_HORIZONTAL : 0) | (flipV ? SDL_FLIP_VERTICAL : 0);
    const float a = SysClampUnit(alpha);
    // An untinted texture is drawn white, so a tint from an earlier draw does not linger.
    const float red = texture->colourMod ? SysClampUnit(texture->red) : 1.0f;
    const float green = texture->colourMod ? SysClampUnit(texture->green) : 1.0f;
    const float blue = texture->colourMod ? SysClampUnit(texture->blue) : 1.0f;
    const SDL_BlendMode blend = SysBlendModeFor(texture->blendType);

    // Colour, alpha, blend and scale mode live on the SDL texture and are shared by every draw of
    // it, so all four are set before each draw.
    SDL_SetTextureColorModFloat(texture->texture, red, green, blue);
    SDL_SetTextureAlphaModFloat(texture->texture, a);
    SDL_SetTextureBlendMode(texture->texture, blend);
    SDL_SetTextureScaleMode(texture->texture, texture->linearFilter ? SDL_SCALEMODE_LINEAR : SDL_SCALEMODE_NEAREST);
    // The game's angles turn the other way from SDL's.
    const SDL_FPoint centre{centreX, centreY};
    if (SysClipOversizedDraw(source, destination, -static_cast<double>(angle), static_cast<SDL_FlipMode>(flip))) {
        SysRenderTextureRotated(texture, source, destination, -static_cast<double>(angle), centre,
                                static_cast<SDL_FlipMode>(flip));
    }

    // Recorded whatever SysClipOversizedDraw decided, from the corners as normalised above, with
    // the angle already in SDL's direction.
    DrawCommand* command = SysNewDrawCommand(DC_SPRITE);
    if (command) {
        command->texture = texture;
        command->blendMode = blend;
        command->flip = flip;
        command->linearFilter = texture->linearFilter;
        SysSetDrawCommandColour(command, red, green, blue, a);
        command->srcX1 = srcX1;
        command->srcY1 = srcY1;
        command->srcX2 = srcX2;
        command->srcY2 = srcY2;
        command->dstX1 = dst->x;
        command->dstY1 = dst->y;
        command->dstX2 = dst->x + dst->w;
        command->dstY2 = dst->y + dst->h;
        command->angle = -angle;
        command->centreX = centreX;
        command->centreY = centreY;
    }
}

void SysBlitF(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, float x, float y, bool flipH,
              bool flipV)
{
    if (!texture) {
        return;
    }
    // Size is taken from the source corners in either order, and the picture turns by 0 degrees
    // about its middle.
    const float w = std::fabs(srcX2 - srcX1);
    const float h = std::fabs(srcY2 - srcY1);
    SysFRect dst{x, y, w, h};
    const float alpha = texture->colourMod ? texture->alpha : 1.0f;
    SysDrawTexture(texture, srcX1, srcY1, srcX2, srcY2, &dst, 0.0f, w * 0.5f, h * 0.5f, flipH, flipV, alpha);
}

void SysBlit(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, int16_t x, int16_t y, bool flipH,
             bool flipV)
{
    SysBlitF(texture, srcX1, srcY1, srcX2, srcY2, static_cast<float>(x), static_cast<float>(y), flipH, flipV);
}

void SysBlitRotoZoom(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, int16_t x, int16_t y,
                     float angle, float zoom, float alpha, bool flipH, bool flipV, float pivotX, float pivotY)
{
    // A zero zoom, or an alpha that is not positive (NaN included), draws nothing.
    if (!texture || zoom == 0.0f || !(alpha > 0.0f)) {
        return;
    }
    // A negative zoom gives the same size turned half a turn.
    if (zoom < 0.0f) {
        zoom = -zoom;
        angle += 180.0f;
    }
    if (texture->colourMod) {
        alpha *= texture->alpha;
    }
    const float w = std::fabs(srcX2 - srcX1);
    const float h = std::fabs(srcY2 - srcY1);
    const float cx = w * 0.5f + pivotX;
    const float cy = h * 0.5f + pivotY;
    // The rectangle is scaled about (x + cx, y + cy), so that point stays put. With w = h = 20, no
    // pivot and zoom 2 at (100, 100), cx = 10, the rectangle is (90, 90, 40, 40), and its centre
    // at 20 lands on 110, as it would unzoomed.
    SysFRect dst{x + cx - cx * zoom, y + cy - cy * zoom, w * zoom, h * zoom};
    SysDrawTexture(texture, srcX1, srcY1, srcX2, srcY2, &dst, angle, cx * zoom, cy * zoom, flipH, flipV, alpha);
}

void SysDrawRegion(SysTexture* texture, float srcX1, float srcY1, float srcX2, float srcY2, float dstX1, float dstY1,
                   float dstX2, float dstY2, float alpha, float angle, bool flipH, bool flipV, float offsetX,
                   float offsetY)
{
    if (!texture) {
        return;
    }
    // For a tinted texture the alpha is multiplied by the texture's. Otherwise a negative or NaN
    // alpha means fully opaque.
    if (texture->colourMod) {
        alpha *= texture->alpha;
    } else if (!(alpha >= 0.0f)) {
        alpha = 1.0f;
    }
    // Negative sizes from reversed corners are left for SysDrawTexture to mirror.
    SysFRect dst{dstX1, dstY1, dstX2 - dstX1, dstY2 - dstY1};
    // The centre is measured into the picture, so a destination given right to
    // left (mirrored) still turns about its own middle.
    const float centreX = std::fabs(dst.w) * 0.5f + offsetX;
    const float centreY = std::fabs(dst.h) * 0.5f + offsetY;
    SysDrawTexture(texture, srcX1, srcY1, srcX2, srcY2, &dst, angle, centreX, centreY, flipH, flipV, alpha);
}

void SysSetDrawColour(float red, float green, float blue, float alpha)
{
    if (!g_renderer) {
        return;
    }
    // Blending is off only for exactly opaque colour, the same rule RecordPrimitive records.
    SDL_SetRenderDrawBlendMode(g_renderer, alpha != 1.0f ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColorFloat(g_renderer, SysClampUnit(red), SysClampUnit(green), SysClampUnit(blue),
                                SysClampUnit(alpha));
}

void SysFillRect(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    // Pending additive sums are blended in first, so the primitive lands over them in call order.
    SysFlushAdditiveRun();
    const int ix1 = TruncateCoordinate(x1), iy1 = TruncateCoordinate(y1);
    const int ix2 = TruncateCoordinate(x2), iy2 = TruncateCoordinate(y2);
    // Corners are cut to whole pixels and then ordered: (10.7, 5, 2.2, 9) gives x 2, y 5, w 8, h
    // 4.
    const SDL_FRect rect{static_cast<float>(std::min(ix1, ix2)), static_cast<float>(std::min(iy1, iy2)),
                         static_cast<float>(std::abs(ix2 - ix1)), static_cast<float>(std::abs(iy2 - iy1))};
    if (g_renderer) {
        SysSetDrawColour(red, green, blue, alpha);
        SDL_RenderFillRect(g_renderer, &rect);
    }
    RecordPrimitive(DC_RECT, rect.x, rect.y, rect.x + rect.w, rect.y + rect.h, red, green, blue, alpha);
}

void SysDrawLine(float x1, float y1, float x2, float y2, float red, float green, float blue, float alpha)
{
    SysFlushAdditiveRun();
    // Both ends are truncated and keep their given order.
    const float fx1 = static_cast<float>(TruncateCoordinate(x1)), fy1 = static_cast<float>(TruncateCoordinate(y1));
    const float fx2 = static_cast<float>(TruncateCoordinate(x2)), fy2 = static_cast<float>(TruncateCoordinate(y2));
    if (g_renderer) {
        SysSetDrawColour(red, green, blue, alpha);
        SDL_RenderLine(g_renderer, fx1, fy1, fx2, fy2);
    }
    RecordPrimitive(DC_LINE, fx1, fy1, fx2, fy2, red, green, blue, alpha);
}

void SysDrawPoint(float x, float y, float red, float green, float blue, float alpha)
{
    SysFlushAdditiveRun();
    const float fx = static_cast<float>(TruncateCoordinate(x)), fy = static_cast<float>(TruncateCoordinate(y));
    if (g_renderer) {
        SysSetDrawColour(red, green, blue, alpha);
        SDL_RenderPoint(g_renderer, fx, fy);
    }
    RecordPrimitive(DC_POINT, fx, fy, fx, fy, red, green, blue, alpha);
}

// The screen is always cleared opaque: the alpha given is not used.
void SysSetClearColour(float red, float green, float blue, float /*alpha*/)
{
    g_clearRed = red;
    g_clearGreen = green;
    g_clearBlue = blue;
}

void SysSetWorldView(float offsetX, float offsetY, float rotation, float zoom, bool clear)
{
    // Any other view is logged on each call and otherwise ignored.
    if (offsetX != 0.0f || offsetY != 0.0f || rotation != 0.0f || zoom != 1.0f) {
        SDL_Log("SysSetWorldView: only the identity view is supported (%g %g %g %g)", offsetX, offsetY, rotation, zoom);
    }
    if (!clear) {
        return;
    }
    SysFlushAdditiveRun();
    if (g_renderer) {
        // The clear is opaque, whatever the draw state was, because SDL_RenderClear uses the draw
        // colour.
        SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColorFloat(g_renderer, SysClampUnit(g_clearRed), SysClampUnit(g_clearGreen),
                                    SysClampUnit(g_clearBlue), 1.0f);
        SDL_RenderClear(g_renderer);
    }
    // The clear is recorded as an unblended rectangle reaching to the logical screen's size.
    DrawCommand* command = SysNewDrawCommand(DC_RECT);
    if (command) {
        command->blendMode = SDL_BLENDMODE_NONE;
        SysSetDrawCommandColour(command, g_clearRed, g_clearGreen, g_clearBlue, 1.0f);
        command->dstX2 = static_cast<float>(g_logicalWidth);
        command->dstY2 = static_cast<float>(g_logicalHeight);
    }
}
