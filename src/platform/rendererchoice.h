// The automatic renderer choice. SDL's first choice on Linux is OpenGL (then
// Vulkan); where that driver is a software rasteriser (a virtual machine, a
// remote desktop, a machine without a working GPU driver) SDL's own software
// renderer, with the game's draw paths tuned for it, costs about half as much
// for the same pictures. What SDL would pick is asked in a child process
// started before SDL opens the display, so the game itself never loads the
// rasteriser's libraries (tens of megabytes) only to put them aside.
#pragma once

#include <cstddef>

// What SDL's automatic choice gave in the probe: the renderer's name, the
// OpenGL renderer string or the Vulkan device name, and the Vulkan device
// type (4 is a CPU; -1 unknown).
struct SysRendererProbe {
    char renderer[32];
    char device[200];
    int vulkanDeviceType;
};

inline constexpr int kVulkanDeviceTypeCpu = 4;

// True when the probed driver rasterises on the CPU: an OpenGL renderer
// string naming llvmpipe, softpipe or swrast, or a Vulkan device of type CPU.
bool SysIsSoftwareRasteriser(const SysRendererProbe& probe);

// Parses the probe's answer ("renderer\ndevice\ntype\n"); false, with the
// record cleared, when the text is not one.
bool SysParseRendererProbe(const char* text, size_t length, SysRendererProbe* out);

// Started by SysInit before SDL opens the display, when the choice is SDL's
// (no SDL_RENDER_DRIVER) and the display is a real one.
void SysStartRendererProbe();
// The renderer name an automatic open should ask for: "software" where the
// probe found a software rasteriser, else null (SDL's own choice). Waits for
// the probe the first time, and sets the reason SysAutoRendererReason gives.
const char* SysAutoRendererName();
// Why the automatic choice took the renderer it did, for the debug log.
const char* SysAutoRendererReason();
// A renderer named in the settings needs no probe: it is ended unread (an
// automatic open after that takes SDL's own choice).
void SysEndRendererProbe();
// Kept for the log when the software renderer could not be created after all.
void SysNoteAutoRendererFallback();
