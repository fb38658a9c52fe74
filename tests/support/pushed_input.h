// Input as a player gives it, through SDL's event queue: key, mouse button and
// pointer events pushed with SDL_PushEvent (the platform follows them as it
// follows real ones), a quit or window close, and SDL's virtual joystick.
#pragma once

#include "platform/input.h"
#include "platform/sdl_handles.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

namespace fixture {

inline SDL_WindowID PushTarget() { return g_window ? SDL_GetWindowID(g_window) : 0; }

inline void PushOrFail(SDL_Event& event)
{
    event.common.timestamp = SDL_GetTicksNS();
    EXPECT_TRUE(SDL_PushEvent(&event)) << "event " << event.type << " not queued: " << SDL_GetError();
}

inline void PushKey(SDL_Scancode scancode, bool down)
{
    SDL_Event event{};
    event.type = down ? SDL_EVENT_KEY_DOWN : SDL_EVENT_KEY_UP;
    event.key.windowID = PushTarget();
    event.key.scancode = scancode;
    event.key.key = SDL_GetKeyFromScancode(scancode, SDL_KMOD_NONE, false);
    event.key.down = down;
    PushOrFail(event);
}

// The pointer at a logical (800 x 600) position, sent in window coordinates.
inline void PushMouseMotion(float x, float y)
{
    float wx = x, wy = y;
    SysLogicalToWindow(x, y, &wx, &wy);
    SDL_Event event{};
    event.type = SDL_EVENT_MOUSE_MOTION;
    event.motion.windowID = PushTarget();
    event.motion.x = wx;
    event.motion.y = wy;
    PushOrFail(event);
}

// SDL_BUTTON_LEFT or SDL_BUTTON_RIGHT pressed or released at a logical position.
inline void PushMouseButton(uint8_t button, bool down, float x, float y)
{
    float wx = x, wy = y;
    SysLogicalToWindow(x, y, &wx, &wy);
    SDL_Event event{};
    event.type = down ? SDL_EVENT_MOUSE_BUTTON_DOWN : SDL_EVENT_MOUSE_BUTTON_UP;
    event.button.windowID = PushTarget();
    event.button.button = button;
    event.button.down = down;
    event.button.clicks = 1;
    event.button.x = wx;
    event.button.y = wy;
    PushOrFail(event);
}

inline void PushWindowEvent(SDL_EventType type)
{
    SDL_Event event{};
    event.type = type;
    event.window.windowID = PushTarget();
    PushOrFail(event);
}

inline void PushQuit()
{
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    PushOrFail(event);
}

// A virtual gamepad-like stick with four axes and sixteen buttons; attach it
// before the game opens its sticks. Set axes (-32768..32767) and buttons,
// then SDL_UpdateJoysticks (or the game's next query) makes them current.
struct VirtualJoystick {
    SDL_JoystickID id = 0;
    SDL_Joystick* handle = nullptr;  // the test's own; SDL counts the game's opening apart

    VirtualJoystick() = default;
    VirtualJoystick(const VirtualJoystick&) = delete;
    VirtualJoystick& operator=(const VirtualJoystick&) = delete;

    bool Attach(const char* name = "virtual stick")
    {
        SDL_VirtualJoystickDesc desc;
        SDL_INIT_INTERFACE(&desc);
        desc.type = SDL_JOYSTICK_TYPE_GAMEPAD;
        desc.naxes = 4;
        desc.nbuttons = 16;
        desc.name = name;
        id = SDL_AttachVirtualJoystick(&desc);
        EXPECT_NE(id, 0u) << "virtual joystick: " << SDL_GetError();
        handle = id != 0 ? SDL_OpenJoystick(id) : nullptr;
        EXPECT_NE(handle, nullptr) << "virtual joystick: " << SDL_GetError();
        return handle != nullptr;
    }
    void SetButton(int button, bool down) { EXPECT_TRUE(SDL_SetJoystickVirtualButton(handle, button, down)); }
    void SetAxis(int axis, int16_t value) { EXPECT_TRUE(SDL_SetJoystickVirtualAxis(handle, axis, value)); }
    void Detach()
    {
        if (handle) {
            SDL_CloseJoystick(handle);
            handle = nullptr;
        }
        if (id != 0) {
            SDL_DetachVirtualJoystick(id);
            id = 0;
        }
    }
    ~VirtualJoystick() { Detach(); }
};

}  // namespace fixture
