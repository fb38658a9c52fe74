// SDL's audio driver chosen for one scope over the test main's dummy driver.
// SDL reads the environment once per process, so a test that shares its
// process cannot name a driver with setenv; the hint is put back at the end.
#pragma once

#include <SDL3/SDL_hints.h>

namespace fixture {

class AudioDriverForScope {
public:
    explicit AudioDriverForScope(const char* driver)
    {
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, driver, SDL_HINT_OVERRIDE);
    }
    ~AudioDriverForScope() { SDL_ResetHint(SDL_HINT_AUDIO_DRIVER); }
    AudioDriverForScope(const AudioDriverForScope&) = delete;
    AudioDriverForScope& operator=(const AudioDriverForScope&) = delete;
};

}  // namespace fixture
