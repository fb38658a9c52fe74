// The option hot keys of a running game: presentation and sound options,
// pause, quit and a look at the profile, without a menu. The frame driver
// runs them once per frame in every play-like state (never in the pause, the
// shop or the title, which has hot keys of its own). Every row of the table
// is looked at in the same frame, in its order; most confirm their change
// with the hot-key message.
#pragma once

#include <cstdint>

inline constexpr uint32_t kHotkeyMessageMs = 2000;
// A second profile look waits this long after the window opened.
inline constexpr int kProfileLookDebounceMs = 750;
inline constexpr uint32_t kVoiceLoadingMessageMs = 1000;
inline constexpr int kVoiceLoadingMessageStyle = 2;

void HandleOptionHotkeys();

// ESC in play (and in a bonus round): every window closes, the game pauses
// and "QUIT GAME?" opens with the pointer in use.
void OfferQuitGame();

// The game's statistics handed to the logged-in profile, then the game
// paused under the profile window (TAB or the profile control). Nothing but
// without a profile or in the two-player modes.
void ProfileLook();
// The next voice set that exists after the one in use, loaded and announced.
void NextVoiceSet();
// The first voice set after `current` that exists, wrapping after 99 to 1;
// 0 when none is found within three rounds.
int FindNextVoiceSet(int current);
