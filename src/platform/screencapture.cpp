#include "platform/screencapture.h"

#include "platform/files.h"
#include "platform/sdl_handles.h"
#include "platform/softdraw.h"

#include <SDL3_image/SDL_image.h>

namespace {

// Encodes the surface into memory and hands the bytes to the atomic writer.
bool WriteJpeg(SDL_Surface* surface, const char* path)
{
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    if (!io) {
        SDL_Log("SDL_IOFromDynamicMem failed: %s", SDL_GetError());
        return false;
    }
    bool ok = IMG_SaveJPG_IO(surface, io, false, 90);
    if (!ok) {
        SDL_Log("IMG_SaveJPG_IO failed: %s", SDL_GetError());
    } else {
        const Sint64 size = SDL_TellIO(io);
        const void* bytes =
            SDL_GetPointerProperty(SDL_GetIOProperties(io), SDL_PROP_IOSTREAM_DYNAMIC_MEMORY_POINTER, nullptr);
        ok = bytes && size > 0 && SysWriteFileAtomic(path, bytes, static_cast<size_t>(size));
        if (!ok) {
            SDL_Log("Could not write %s: %s", path, SysLastFileError());
        }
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
    SDL_Texture* previous = SDL_GetRenderTarget(g_renderer);
    SDL_SetRenderTarget(g_renderer, g_backBuffer);
    SDL_Surface* shot = SDL_RenderReadPixels(g_renderer, nullptr);
    SDL_SetRenderTarget(g_renderer, previous);
    if (!shot) {
        SDL_Log("SDL_RenderReadPixels failed: %s", SDL_GetError());
        return false;
    }
    if (shot->w != width || shot->h != height) {
        SDL_Surface* scaled = SDL_ScaleSurface(shot, width, height, SDL_SCALEMODE_LINEAR);
        SDL_DestroySurface(shot);
        if (!scaled) {
            SDL_Log("SDL_ScaleSurface failed: %s", SDL_GetError());
            return false;
        }
        shot = scaled;
    }
    const bool ok = WriteJpeg(shot, path);
    SDL_DestroySurface(shot);
    return ok;
}
