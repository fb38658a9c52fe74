// The present floor: the least a frame of the game costs on this machine.
// Clears the 800 x 600 back buffer, copies it to the window and presents, at
// 62.5 frames a second for the given seconds (default 10), then prints the
// share of one core the process used, its peak resident and its private
// memory as JSON. On a software path presenting is most of a frame's cost, so
// the game's own figures are read against these. SDL_RENDER_DRIVER names the
// renderer (scripts/bench.sh passes the one the game chose); the software
// renderer presents as the game's does, without OpenGL.
#include <SDL3/SDL.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// A field of /proc/self/status or smaps_rollup in kB, -1 when missing.
long ProcField(const char* file, const char* field)
{
    std::ifstream in(file);
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line)) {
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':') {
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
        }
    }
    return -1;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "presentfloor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    if (!SDL_CreateWindowAndRenderer("present floor", 800, 600, 0, &window, &renderer)) {
        std::fprintf(stderr, "presentfloor: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Texture* back = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 800, 600);
    if (!back) {
        std::fprintf(stderr, "presentfloor: %s\n", SDL_GetError());
        return 1;
    }
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::microseconds(16000);
    const Clock::time_point start = Clock::now();
    const double cpuStart = CpuSeconds();
    Clock::time_point next = start;
    long frames = 0;
    while (Clock::now() - start < std::chrono::duration<double>(seconds)) {
        SDL_SetRenderTarget(renderer, back);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        SDL_SetRenderTarget(renderer, nullptr);
        SDL_RenderTexture(renderer, back, nullptr, nullptr);
        SDL_RenderPresent(renderer);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
        }
        ++frames;
        next += period;
        const Clock::time_point now = Clock::now();
        if (next > now) {
            SDL_DelayPrecise(static_cast<Uint64>(std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count()));
        } else {
            next = now;
        }
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    const double cpu = CpuSeconds() - cpuStart;
    const long privateKb = ProcField("/proc/self/smaps_rollup", "Private_Clean") +
                           ProcField("/proc/self/smaps_rollup", "Private_Dirty");
    std::printf(
        "{\"frames\":%ld,\"seconds\":%.3f,\"cpu_share\":%.4f,\"peak_resident_kb\":%ld,\"private_kb\":%ld,"
        "\"video\":\"%s\",\"renderer\":\"%s\"}\n",
        frames, wall, cpu / wall, ProcField("/proc/self/status", "VmHWM"), privateKb, SDL_GetCurrentVideoDriver(),
        SDL_GetRendererName(renderer));
    SDL_DestroyTexture(back);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
