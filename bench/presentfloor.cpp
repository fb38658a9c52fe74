// The present floor: the least a frame of the game costs on this machine.
// Clears the 800 x 600 back buffer, copies it to the window and presents, at
// 62.5 frames a second for the given seconds (default 10), then prints the
// share of one core the process used as JSON. On a software path presenting
// is most of a frame's cost, so the game's own figure is read against this.
#include <SDL3/SDL.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

}  // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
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
    std::printf("{\"frames\":%ld,\"seconds\":%.3f,\"cpu_share\":%.4f,\"video\":\"%s\"}\n", frames, wall, cpu / wall,
                SDL_GetCurrentVideoDriver());
    SDL_DestroyTexture(back);
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
