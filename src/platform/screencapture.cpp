#include "platform/screencapture.h"

#include "platform/files.h"
#include "platform/sdl_handles.h"
#include "platform/softdraw.h"

#include <SDL3_image/SDL_image.h>

namespace {

// SDL keeps its last error until another replaces it, so each step below
// clears it first: a failure that sets none says so instead of naming an
// older one.
const char* SdlReason()
{
    const char* reason = SDL_GetError();
    return reason && reason[0] != '\0' ? reason : "no reason given";
}

// Encodes the surface into memory and hands the bytes to the atomic writer.
bool WriteJpeg(SDL_Surface* surface, const char* path)
{
    SDL_ClearError();
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    if (!io) {
        SDL_Log("Could not write %s: no memory for the picture: %s", path, SdlReason());
        return false;
    }
    bool ok = IMG_SaveJPG_IO(surface, io, false, 90);
    const Sint64 size = SDL_TellIO(io);
    const void* bytes =
        SDL_GetPointerProperty(SDL_GetIOProperties(io), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr);
    if (!ok || !bytes || size <= 0) {
        SDL_Log("Could not write %s: could not encode the picture: %s", path, SdlReason());
        ok = false;
    } else if (!SysWriteFileAtomic(path, bytes, static_cast<size_t>(size))) {
        SDL_Log("Could not write %s: %s", path, SysLastFileError());
        ok = false;
    }
    SDL_CloseIO(io);
    return ok;
}

}  // namespace

bool SysSaveScreenshotJpg(const char* path, int width, int height)
{
    SysFlushAdditiveRun();
    if (!g_renderer || !g_backBuffer || !path || width < 1 || height < 1) {
        return false;
    }
    SDL_ClearError();
    SDL_Texture* previous = SDL_GetRenderTarget(g_renderer);
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_SetRenderTarget(g_renderer, previous);
    if (!shot) {
        SDL_Log("SDL_RenderReadPixels failed: %s", SdlReason());
        return false;
    }
    if (shot->w != width || shot->h != height) {
        SDL_ClearError();
        SDL_Surface* scaled = SDL_ScaleSurface(shot, width, height, SDL_SCALEMODE_LINEAR);
        SDL_DestroySurface(shot);
        if (!scaled) {
            SDL_Log("SDL_ScaleSurface failed: %s", SdlReason());
            return false;
        }
        shot = scaled;
    }
    const bool ok = WriteJpeg(shot, path);
    SDL_DestroySurface(shot);
    return ok;
}
