/*
 * Asks, before the game opens its display, which renderer SDL would pick on its own. A forked
 * child starts SDL's video on a hidden window, names the renderer and the device behind it, and
 * writes three lines back through a pipe. The parent reads that answer only once, the first time
 * the chosen name or reason is asked for. A software rasteriser makes the name SDL's software
 * renderer; otherwise the name stays null and the choice is SDL's. SysStartRendererProbe must run
 * before SDL's video is initialised, and SysEndRendererProbe kills a child whose answer was never
 * read.
 */
#include "platform/rendererchoice.h"

#include <SDL3/SDL.h>
#include <SDL3/SDL_vulkan.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The probe has this long to answer before the game goes on with SDL's
// own choice: loading a rasteriser on a busy machine takes a while.
constexpr int kProbeTimeoutMs = 10000;

// The probe child, or -1 when none runs; reset once the child is reaped.
pid_t s_probePid = -1;
// Read end of the pipe the child answers through.
int s_probeFd = -1;
// Set by the first Decide, so the answer is read at most once and no probe starts afterwards.
bool s_decided = false;
// Null leaves the renderer to SDL; Decide only ever sets SDL_SOFTWARE_RENDERER.
const char* s_autoName = nullptr;
char s_reason[320] = "SDL's choice";

// Compares word against every position of text; an empty text never matches.
bool ContainsNoCase(const char* text, const char* word)
{
    const size_t n = std::strlen(word);
    for (const char* p = text; *p; ++p) {
        if (SDL_strncasecmp(p, word, n) == 0) {
            return true;
        }
    }
    return false;
}

// Copies at most size - 1 characters but always moves p past the whole line and its newline, so
// the next call starts on the next line: "opengl\n" into 4 bytes gives "ope".
void CopyLine(const char*& p, const char* end, char* out, size_t size)
{
    size_t n = 0;
    while (p < end && *p != '\n') {
        if (n + 1 < size) {
            out[n++] = *p;
        }
        ++p;
    }
    out[n] = '\0';
    if (p < end) {
        ++p;
    }
}

// ---- The child: SDL's automatic choice on a hidden window, written back.

using GetStringFn = const unsigned char* (*)(unsigned int name);
// The name glGetString takes for the renderer string.
constexpr unsigned int kGlRenderer = 0x1F01;

// The first fields of VkPhysicalDeviceProperties: four 32-bit numbers, the
// device type, then the name.
constexpr size_t kVkDeviceTypeOffset = 16;
constexpr size_t kVkDeviceNameOffset = 20;
constexpr size_t kVkDeviceNameBytes = 256;
using VkGetInstanceProcAddrFn = void* (*)(void* instance, const char* name);
using VkGetPhysicalDevicePropertiesFn = void (*)(void* physicalDevice, void* properties);

// Leaves the probe as it was (device empty, type -1) when the instance, the physical device or
// either Vulkan entry point is missing.
void DescribeVulkan(SDL_Renderer* renderer, SysRendererProbe* probe)
{
    const SDL_PropertiesID props = SDL_GetRendererProperties(renderer);
    void* instance = SDL_GetPointerProperty(props, SDL_PROP_RENDERER_VULKAN_INSTANCE_POINTER, nullptr);
    void* device = SDL_GetPointerProperty(props, SDL_PROP_RENDERER_VULKAN_PHYSICAL_DEVICE_POINTER, nullptr);
    const auto getProc = reinterpret_cast<VkGetInstanceProcAddrFn>(SDL_Vulkan_GetVkGetInstanceProcAddr());
    if (!instance || !device || !getProc) {
        return;
    }
    const auto getProperties =
        reinterpret_cast<VkGetPhysicalDevicePropertiesFn>(getProc(instance, "vkGetPhysicalDeviceProperties"));
    if (!getProperties) {
        return;
    }
    // Larger than the record the call fills.
    alignas(16) static unsigned char properties[8192];
    getProperties(device, properties);
    int32_t type = 0;
    std::memcpy(&type, properties + kVkDeviceTypeOffset, sizeof type);
    probe->vulkanDeviceType = type;
    char name[kVkDeviceNameBytes];
    std::memcpy(name, properties + kVkDeviceNameOffset, sizeof name);
    // The device name field need not end in a NUL within the copied bytes.
    name[sizeof name - 1] = '\0';
    SDL_strlcpy(probe->device, name, sizeof probe->device);
}

// Always writes three lines, even when SDL cannot start. The empty renderer line then reads as no
// answer in Decide.
[[noreturn]] void RunProbeChild(int fd)
{
    SysRendererProbe probe{};
    probe.vulkanDeviceType = -1;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (SDL_Init(SDL_INIT_VIDEO) && SDL_CreateWindowAndRenderer("", 64, 64, SDL_WINDOW_HIDDEN, &window, &renderer)) {
        const char* name = SDL_GetRendererName(renderer);
        SDL_strlcpy(probe.renderer, name ? name : "", sizeof probe.renderer);
        if (SDL_strcmp(probe.renderer, "opengl") == 0 || SDL_strcmp(probe.renderer, "opengles2") == 0) {
            const auto getString = reinterpret_cast<GetStringFn>(SDL_GL_GetProcAddress("glGetString"));
            const unsigned char* text = getString ? getString(kGlRenderer) : nullptr;
            SDL_strlcpy(probe.device, text ? reinterpret_cast<const char*>(text) : "", sizeof probe.device);
        } else if (SDL_strcmp(probe.renderer, "vulkan") == 0) {
            DescribeVulkan(renderer, &probe);
        }
    }
    char answer[300];
    const int n = std::snprintf(answer, sizeof answer, "%s\n%s\n%d\n", probe.renderer, probe.device,
                                probe.vulkanDeviceType);
    if (n > 0) {
        // snprintf reports the length it wanted. A cut answer loses its third newline, and the
        // parent's parse then rejects it.
        const ssize_t written = write(fd, answer, static_cast<size_t>(std::min<int>(n, sizeof answer - 1)));
        (void)written;
    }
    // Nothing of the parent's is torn down here: its files, its atexit work
    // and its display are its own.
    _exit(0);
}

// ---- The parent: the answer, read once.

bool ReadProbeAnswer(SysRendererProbe* probe)
{
    // Reads until end of stream, the deadline or a full buffer. Only end of stream counts as a
    // complete answer.
    char text[512];
    size_t length = 0;
    bool complete = false;
    const uint64_t deadline = SDL_GetTicks() + kProbeTimeoutMs;
    while (length < sizeof text - 1) {
        const uint64_t now = SDL_GetTicks();
        if (now >= deadline) {
            break;
        }
        pollfd p{s_probeFd, POLLIN, 0};
        // Waits only for what is left of the deadline; 0 means time ran out.
        const int ready = poll(&p, 1, static_cast<int>(deadline - now));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break;
        }
        const ssize_t got = read(s_probeFd, text + length, sizeof text - 1 - length);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            complete = true;  // the child has finished writing
            break;
        }
        length += static_cast<size_t>(got);
    }
    close(s_probeFd);
    s_probeFd = -1;
    // A child still writing or hung is killed first, so the waitpid below cannot block.
    if (!complete) {
        kill(s_probePid, SIGKILL);
    }
    int status = 0;
    // Reaped in every case so no zombie is left; retried when a signal interrupts it.
    while (waitpid(s_probePid, &status, 0) < 0 && errno == EINTR) {
    }
    s_probePid = -1;
    return complete && SysParseRendererProbe(text, length, probe);
}

// Runs its body once. Without a probe, or without a usable answer, s_autoName stays null.
void Decide()
{
    if (s_decided) {
        return;
    }
    s_decided = true;
    if (s_probePid < 0) {
        return;  // SDL's choice, unasked
    }
    SysRendererProbe probe{};
    if (!ReadProbeAnswer(&probe) || probe.renderer[0] == '\0') {
        SDL_strlcpy(s_reason, "SDL's choice (the renderer probe gave no answer)", sizeof s_reason);
        return;
    }
    const bool vulkan = SDL_strcmp(probe.renderer, "vulkan") == 0;
    const char* device = probe.device[0] ? probe.device : "unnamed";
    if (SysIsSoftwareRasteriser(probe)) {
        s_autoName = SDL_SOFTWARE_RENDERER;
        std::snprintf(s_reason, sizeof s_reason,
                      "%s here is %s, a software rasteriser: SDL's software renderer draws the same for less",
                      vulkan ? "Vulkan" : "OpenGL", device);
    } else if (probe.device[0]) {
        std::snprintf(s_reason, sizeof s_reason, "SDL's choice, %s on %s", probe.renderer, device);
    } else {
        std::snprintf(s_reason, sizeof s_reason, "SDL's choice, %s", probe.renderer);
    }
}

}  // namespace

// For OpenGL, the device string only has to contain one of the names, in any case. For Vulkan,
// only the reported device type counts.
bool SysIsSoftwareRasteriser(const SysRendererProbe& probe)
{
    const bool gl = SDL_strcmp(probe.renderer, "opengl") == 0 || SDL_strcmp(probe.renderer, "opengles2") == 0;
    if (gl) {
        return ContainsNoCase(probe.device, "llvmpipe") || ContainsNoCase(probe.device, "softpipe") ||
               ContainsNoCase(probe.device, "swrast");
    }
    return SDL_strcmp(probe.renderer, "vulkan") == 0 && probe.vulkanDeviceType == kVulkanDeviceTypeCpu;
}

// Needs exactly three newlines and no NUL; anything after the third newline is ignored. The type
// must be a whole number from -1 to 1000 alone on its line. "opengl\nllvmpipe\n-1\n" gives
// renderer opengl, device llvmpipe, type -1. On failure out is left empty with type -1.
bool SysParseRendererProbe(const char* text, size_t length, SysRendererProbe* out)
{
    *out = SysRendererProbe{};
    out->vulkanDeviceType = -1;
    const char* p = text;
    const char* end = text + length;
    int lines = 0;
    for (const char* q = text; q < end; ++q) {
        if (*q == '\0') {
            return false;
        }
        lines += *q == '\n' ? 1 : 0;
    }
    if (lines != 3) {
        return false;
    }
    char type[16];
    CopyLine(p, end, out->renderer, sizeof out->renderer);
    CopyLine(p, end, out->device, sizeof out->device);
    CopyLine(p, end, type, sizeof type);
    char* typeEnd = nullptr;
    const long value = std::strtol(type, &typeEnd, 10);
    if (typeEnd == type || *typeEnd != '\0' || value < -1 || value > 1000) {
        *out = SysRendererProbe{};
        out->vulkanDeviceType = -1;
        return false;
    }
    out->vulkanDeviceType = static_cast<int>(value);
    return true;
}

void SysStartRendererProbe()
{
    // Does nothing once a probe runs, once the choice is made, or once video is up.
    if (s_probePid >= 0 || s_decided || SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        return;  // a child of an open display would share its connection
    }
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* video = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    if ((driver && *driver) ||
        (video && (SDL_strcasecmp(video, "dummy") == 0 || SDL_strcasecmp(video, "offscreen") == 0))) {
        return;  // SDL's choice is already fixed, or there is no display to ask
    }
    int fds[2];
    // Both ends are close-on-exec, so no program started later holds the pipe open.
    if (pipe2(fds, O_CLOEXEC) != 0) {
        return;
    }
    std::fflush(nullptr);  // nothing buffered is written twice
    const pid_t pid = fork();
    // The child never returns from RunProbeChild.
    if (pid == 0) {
        close(fds[0]);
        RunProbeChild(fds[1]);
    }
    // The parent drops its copy of the write end, so its reads see end of stream once the child
    // exits.
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return;
    }
    s_probePid = pid;
    s_probeFd = fds[0];
}

const char* SysAutoRendererName()
{
    Decide();
    return s_autoName;
}

const char* SysAutoRendererReason()
{
    Decide();
    return s_reason;
}

// For a run that never asked for the answer: the child is killed whether or not it has finished.
void SysEndRendererProbe()
{
    if (s_probePid < 0) {
        return;
    }
    close(s_probeFd);
    s_probeFd = -1;
    kill(s_probePid, SIGKILL);
    int status = 0;
    while (waitpid(s_probePid, &status, 0) < 0 && errno == EINTR) {
    }
    s_probePid = -1;
}

// Returns the choice to SDL after the software renderer failed, and the reason says so.
void SysNoteAutoRendererFallback()
{
    s_autoName = nullptr;
    SDL_strlcpy(s_reason, "SDL's choice (the software renderer could not be created)", sizeof s_reason);
}
