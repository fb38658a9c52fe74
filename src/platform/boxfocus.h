// Keyboard focus for the game's modal boxes on X11. SDL's box never asks for
// the focus: with a window manager the manager gives it, but on a bare X
// server the keys stay with the game's window, so ESC and RETURN never reach
// the box. While a box is up a watcher gives it the focus once it is shown,
// and afterwards hands the focus back to the game's window.
#pragma once

#include <memory>

struct SDL_Window;

class BoxFocus {
public:
    // Starts watching for the box that the caller is about to show over
    // window (null before the window exists) with this title. Does nothing
    // when the game does not run on X11.
    BoxFocus(SDL_Window* window, const char* title);
    // Call once the box is closed: stops the watcher and gives the focus
    // back to the game's window when nobody else took it.
    ~BoxFocus();
    BoxFocus(const BoxFocus&) = delete;
    BoxFocus& operator=(const BoxFocus&) = delete;
    // Whether the watcher gave the box the focus (for tests).
    bool FocusGiven() const;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
