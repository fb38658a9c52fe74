/*
 * Tracks keyboard, mouse and joystick input for the game through an SDL event watch that records
 * held keys, held buttons, the pointer and each press as events enter SDL's queue. Presses gather
 * in a pending set until SysNextInputFrame pumps SDL and hands them to the current frame.
 * SysKeyDown then reads a key as down while it is held or if it was pressed during the frame.
 * SysKeyPressedOnce (through latches) and SysTakeKeyPress (through per-scancode press serials)
 * share one record of which press was acted on, so a press is acted on once. Game keys reach
 * scancodes through g_keyScancodes, and pointer positions move between window and logical
 * coordinates through the letterbox geometry.
 */
#include "platform/input.h"

#include "platform/sdl_handles.h"
#include "platform/window.h"

#include <algorithm>
#include <cmath>
#include <iterator>

// One open stick per slot, null when the slot is empty; SysOpenJoystick fills a slot and
// SysCloseJoysticks empties them all.
SDL_Joystick* g_joysticks[kJoystickCount] = {nullptr, nullptr};

// Indexed by game key, so the order must follow the game key numbers: entries 82 to 92 are the
// punctuation keys in the order of kPunctuationKeys. Letters, digits and punctuation may be
// replaced by the layout lookup in SysBuildKeyScancodes.
const int kDefaultKeyScancodes[kGameKeyCount] = {
    SDL_SCANCODE_LEFT,
    SDL_SCANCODE_UP,
    SDL_SCANCODE_DOWN,
    SDL_SCANCODE_RIGHT,
    SDL_SCANCODE_SPACE,
    SDL_SCANCODE_LSHIFT,
    SDL_SCANCODE_RSHIFT,
    SDL_SCANCODE_RETURN,
    SDL_SCANCODE_RCTRL,
    SDL_SCANCODE_LCTRL,
    SDL_SCANCODE_F1,
    SDL_SCANCODE_F2,
    SDL_SCANCODE_F3,
    SDL_SCANCODE_F4,
    SDL_SCANCODE_F5,
    SDL_SCANCODE_F6,
    SDL_SCANCODE_F7,
    SDL_SCANCODE_F8,
    SDL_SCANCODE_F9,
    SDL_SCANCODE_F10,
    SDL_SCANCODE_F11,
    SDL_SCANCODE_F12,
    SDL_SCANCODE_BACKSPACE,
    SDL_SCANCODE_TAB,
    SDL_SCANCODE_ESCAPE,
    SDL_SCANCODE_A,
    SDL_SCANCODE_B,
    SDL_SCANCODE_C,
    SDL_SCANCODE_D,
    SDL_SCANCODE_E,
    SDL_SCANCODE_F,
    SDL_SCANCODE_G,
    SDL_SCANCODE_H,
    SDL_SCANCODE_I,
    SDL_SCANCODE_J,
    SDL_SCANCODE_K,
    SDL_SCANCODE_L,
    SDL_SCANCODE_M,
    SDL_SCANCODE_N,
    SDL_SCANCODE_O,
    SDL_SCANCODE_P,
    SDL_SCANCODE_Q,
    SDL_SCANCODE_R,
    SDL_SCANCODE_S,
    SDL_SCANCODE_T,
    SDL_SCANCODE_U,
    SDL_SCANCODE_V,
    SDL_SCANCODE_W,
    SDL_SCANCODE_X,
    SDL_SCANCODE_Y,
    SDL_SCANCODE_Z,
    SDL_SCANCODE_0,
    SDL_SCANCODE_1,
    SDL_SCANCODE_2,
    SDL_SCANCODE_3,
    SDL_SCANCODE_4,
    SDL_SCANCODE_5,
    SDL_SCANCODE_6,
    SDL_SCANCODE_7,
    SDL_SCANCODE_8,
    SDL_SCANCODE_9,
    SDL_SCANCODE_KP_0,
    SDL_SCANCODE_KP_1,
    SDL_SCANCODE_KP_2,
    SDL_SCANCODE_KP_3,
    SDL_SCANCODE_KP_4,
    SDL_SCANCODE_KP_5,
    SDL_SCANCODE_KP_6,
    SDL_SCANCODE_KP_7,
    SDL_SCANCODE_KP_8,
    SDL_SCANCODE_KP_9,
    SDL_SCANCODE_KP_MULTIPLY,
    SDL_SCANCODE_KP_PLUS,
    SDL_SCANCODE_KP_MINUS,
    SDL_SCANCODE_KP_PERIOD,
    SDL_SCANCODE_KP_DIVIDE,
    SDL_SCANCODE_CLEAR,
    SDL_SCANCODE_LALT,
    SDL_SCANCODE_LGUI,
    SDL_SCANCODE_RGUI,
    SDL_SCANCODE_NUMLOCKCLEAR,
    SDL_SCANCODE_SCROLLLOCK,
    SDL_SCANCODE_SEMICOLON,
    SDL_SCANCODE_EQUALS,
    SDL_SCANCODE_COMMA,
    SDL_SCANCODE_MINUS,
    SDL_SCANCODE_PERIOD,
    SDL_SCANCODE_SLASH,
    SDL_SCANCODE_GRAVE,
    SDL_SCANCODE_LEFTBRACKET,
    SDL_SCANCODE_BACKSLASH,
    SDL_SCANCODE_RIGHTBRACKET,
    SDL_SCANCODE_APOSTROPHE,
    SDL_SCANCODE_END,
    SDL_SCANCODE_HOME,
    SDL_SCANCODE_DELETE,
    SDL_SCANCODE_INSERT,
    SDL_SCANCODE_PRINTSCREEN,
    SDL_SCANCODE_PAGEUP,
    SDL_SCANCODE_PAGEDOWN,
};

// Built on first use: a 0 in element 0 means "not built", since a built table never holds 0 there
// (the default is a nonzero scancode and a lookup result is only taken when above 0).
int g_keyScancodes[kGameKeyCount] = {};
// 1 means the key has been seen up since it last counted, so its next down reads as one press.
// Every latch starts at 0, so a key already held at start must be released once before
// SysKeyPressedOnce reports it.
int g_keyLatches[kGameKeyCount] = {};
// Reset to 0 so that the next query pumps SDL at once.
uint64_t g_lastPumpNs = 0;

int g_mouseX = 0;
int g_mouseY = 0;
int g_mouseLeftDown = 0;
int g_mouseLeftUp = 0;
int g_mouseRightDown = 0;

namespace {

// The punctuation keys 82..92 in order.
constexpr char kPunctuationKeys[] = ";=,-./`[\\]'";

// SDL_SCANCODE_UNKNOWN (0) comes back when no key of the layout makes the code, which
// SysBuildKeyScancodes turns down.
int SdlKeyLookup(uint32_t keyCode) { return SDL_GetScancodeFromKey(keyCode, nullptr); }

SysKeyLookupFn s_keyLookup = SdlKeyLookup;
// While set, an array of s_testKeyCount flags indexed by scancode replaces the held keys, and the
// frame's presses and SysTakeKeyPress go unused.
const bool* s_testKeyState = nullptr;
const SysMouseButtonsTestState* s_testMouseButtons = nullptr;
int s_testKeyCount = 0;

// The last position a usable geometry gave: while the geometry is unusable the pointer reads where
// it last was.
float s_lastLogicalX = 0.0f;
float s_lastLogicalY = 0.0f;

// The keys, buttons and pointer as SDL's key and mouse events have left them.
// The events are seen as they enter SDL's queue, so a query that only pumps
// SDL sees them as SDL's own state would; unlike SDL's own state, this also
// follows events pushed onto the queue by the program itself.
bool s_keysHeld[SDL_SCANCODE_COUNT] = {};
// Bit (button - 1) for each held SDL button numbered 1 to 32.
uint32_t s_buttonsHeld = 0;
float s_pointerWindowX = 0.0f;
float s_pointerWindowY = 0.0f;

// What went down, rather than what is held: a key tapped or a button clicked
// between two reads of the state would otherwise never be seen. Presses are
// gathered as the events come in and handed to the frame as a whole when
// the next input frame starts.
struct KeyPress {
    uint16_t scancode;
    uint32_t serial;  // the scancode's own count of presses
};
constexpr int kMaxKeyPressesPerFrame = 32;  // far more than ten fingers type in a frame

// keys and buttons record every press; order keeps only the first kMaxKeyPressesPerFrame, so a
// later press still makes SysKeyDown read down but is never handed out by SysTakeKeyPress.
struct InputPresses {
    bool keys[SDL_SCANCODE_COUNT];
    uint32_t buttons;
    KeyPress order[kMaxKeyPressesPerFrame];
    int count;
};
InputPresses s_pendingPresses = {};  // since the current input frame began
InputPresses s_framePresses = {};    // the current input frame's
// Per scancode: presses so far, and the last press some reader has acted on.
uint32_t s_pressSerial[SDL_SCANCODE_COUNT] = {};
// A press whose serial is at or below this has been acted on.
uint32_t s_takenSerial[SDL_SCANCODE_COUNT] = {};

// Only held state is dropped: presses already gathered stay, so a tap just before the focus left
// still counts for its frame.
void ReleaseHeldInput()
{
    std::fill(std::begin(s_keysHeld), std::end(s_keysHeld), false);
    s_buttonsHeld = 0;
}

// The serial grows even when order is full, so serials stay in step with presses. For example, the
// third press of a scancode gets serial 3.
void NotePress(InputPresses& presses, SDL_Scancode scancode)
{
    s_pressSerial[scancode] += 1;
    presses.keys[scancode] = true;
    if (presses.count < kMaxKeyPressesPerFrame) {
        presses.order[presses.count] = KeyPress{static_cast<uint16_t>(scancode), s_pressSerial[scancode]};
        presses.count += 1;
    }
}

// Numbers outside 1 to 32 have no bit in the mask and are ignored; button 3, for instance, gives
// mask 0x4.
void SetButton(uint8_t button, bool down)
{
    if (button < 1 || button > 32) {
        return;
    }
    const uint32_t mask = 1u << (button - 1);
    s_buttonsHeld = down ? (s_buttonsHeld | mask) : (s_buttonsHeld & ~mask);
}

bool SDLCALL TrackInputEvent(void* /*userdata*/, SDL_Event* event)
{
    switch (event->type) {
        case SDL_EVENT_KEY_DOWN:
        case SDL_EVENT_KEY_UP:
            // A pushed event may carry any number.
            if (event->key.scancode > SDL_SCANCODE_UNKNOWN && event->key.scancode < SDL_SCANCODE_COUNT) {
                const bool down = event->type == SDL_EVENT_KEY_DOWN;
                // The keyboard's own repeat is no new press.
                if (down && !event->key.repeat && !s_keysHeld[event->key.scancode]) {
                    NotePress(s_pendingPresses, event->key.scancode);
                }
                // Set after the press check, so that check sees the state from before this event
                // and a down for a key already held is no new press.
                s_keysHeld[event->key.scancode] = down;
            }
            break;
        case SDL_EVENT_MOUSE_MOTION:
            s_pointerWindowX = event->motion.x;
            s_pointerWindowY = event->motion.y;
            break;
        case SDL_EVENT_MOUSE_BUTTON_DOWN:
        case SDL_EVENT_MOUSE_BUTTON_UP:
            SetButton(event->button.button, event->type == SDL_EVENT_MOUSE_BUTTON_DOWN);
            // Noted for the frame only on a down and within the same 1 to 32 range as SetButton; a
            // release leaves the frame's click in place.
            if (event->type == SDL_EVENT_MOUSE_BUTTON_DOWN && event->button.button >= 1 &&
                event->button.button <= 32) {
                s_pendingPresses.buttons |= 1u << (event->button.button - 1);
            }
            s_pointerWindowX = event->button.x;
            s_pointerWindowY = event->button.y;
            break;
        case SDL_EVENT_WINDOW_FOCUS_LOST:
            // The releases of keys held while another window has the focus
            // never arrive: nothing stays held.
            ReleaseHeldInput();
            break;
        default:
            break;
    }
    return true;
}

// The loops of the loading screen, the splash screens and the ending do not
// run the event pump, so the queries pump SDL themselves, at most once a
// millisecond however often they are called. Events stay queued for the
// main loop's pump.
void PumpAtMostEveryMs()
{
    const uint64_t now = SDL_GetTicksNS();
    // The tick values are unsigned nanoseconds, so 1000000 is one millisecond.
    if (now - g_lastPumpNs >= 1000000ULL) {
        SDL_PumpEvents();
        g_lastPumpNs = now;
    }
}

// A null state or a scancode outside the array reads as up.
bool ScancodeHeld(const bool* state, int numKeys, int scancode)
{
    return state && scancode >= 0 && scancode < numKeys && state[scancode];
}

// Converts a logical coordinate for the integer queries; a far-off value
// (a tiny letterbox) is held to a range an int can take.
int ToCoordinate(float v)
{
    // A NaN would pass through std::clamp unchanged, and converting it to int is undefined.
    if (std::isnan(v)) {
        return 0;
    }
    // floor makes -0.5 give -1 rather than the 0 that truncation would.
    return static_cast<int>(std::floor(std::clamp(v, -1.0e6f, 1.0e6f)));
}

// Each of these sizes is a divisor in one of the two conversions, so a zero or negative one would
// give infinities or a mirrored pointer.
bool GeometryUsable(const SysPointerGeometry& g)
{
    return g.windowW > 0.0f && g.windowH > 0.0f && g.pixelW > 0.0f && g.pixelH > 0.0f && g.letterbox.w > 0.0f &&
           g.letterbox.h > 0.0f && g.logicalW > 0.0f && g.logicalH > 0.0f;
}

const SysJoystickTestState* s_testSticks[kJoystickCount] = {nullptr, nullptr};

// Null for a slot out of range or without a test state, so the real stick is read.
const SysJoystickTestState* TestStick(int stick)
{
    return stick >= 0 && stick < kJoystickCount ? s_testSticks[stick] : nullptr;
}

bool ValidStick(int stick) { return stick >= 0 && stick < kJoystickCount && g_joysticks[stick] != nullptr; }

}  // namespace

void SysStartInputTracking()
{
    // Removed first, so starting again never watches twice.
    SDL_RemoveEventWatch(TrackInputEvent, nullptr);
    ReleaseHeldInput();
    s_pendingPresses = InputPresses{};
    s_framePresses = InputPresses{};
    // Seeds the pointer from SDL, since no motion event may come before the first query.
    SDL_GetMouseState(&s_pointerWindowX, &s_pointerWindowY);
    // On failure only a log line follows: the held keys, buttons and pointer then stay as seeded
    // here.
    if (!SDL_AddEventWatch(TrackInputEvent, nullptr)) {
        SDL_Log("SDL_AddEventWatch failed: %s", SDL_GetError());
    }
}

// Zeroing g_keyScancodes makes the next query rebuild the table with the current lookup; zeroed
// latches mean each key must be seen up again before it reads as pressed once.
void SysResetInputForProgram()
{
    ReleaseHeldInput();
    s_pendingPresses = InputPresses{};
    s_framePresses = InputPresses{};
    std::fill(std::begin(s_pressSerial), std::end(s_pressSerial), 0u);
    std::fill(std::begin(s_takenSerial), std::end(s_takenSerial), 0u);
    std::fill(std::begin(g_keyScancodes), std::end(g_keyScancodes), 0);
    std::fill(std::begin(g_keyLatches), std::end(g_keyLatches), 0);
    g_lastPumpNs = 0;
    s_pointerWindowX = s_pointerWindowY = 0.0f;
    s_lastLogicalX = s_lastLogicalY = 0.0f;
    g_mouseX = g_mouseY = 0;
    g_mouseLeftDown = g_mouseLeftUp = g_mouseRightDown = 0;
    // An open stick holds its slot, and SysOpenJoystick keeps what a slot
    // holds: the next start-up would read a stick unplugged since.
    SysCloseJoysticks();
}

// The character a layout-dependent game key types, or 0 for keys that keep their default scancode.
// For example, GK_A + 2 gives 'c' and GK_SEMICOLON + 1 gives '='.
uint32_t SysLayoutKeyCode(int key)
{
    if (key >= GK_A && key <= GK_Z) {
        return static_cast<uint32_t>('a' + (key - GK_A));
    }
    if (key >= GK_0 && key <= GK_9) {
        return static_cast<uint32_t>('0' + (key - GK_0));
    }
    if (key >= GK_SEMICOLON && key <= GK_APOSTROPHE) {
        return static_cast<uint32_t>(static_cast<unsigned char>(kPunctuationKeys[key - GK_SEMICOLON]));
    }
    return 0;
}

// Each key takes its default scancode unless the lookup finds one in 1 to SDL_SCANCODE_COUNT - 1;
// a null lookup gives the defaults for all.
void SysBuildKeyScancodes(SysKeyLookupFn lookup)
{
    for (int key = 0; key < kGameKeyCount; ++key) {
        int scancode = kDefaultKeyScancodes[key];
        const uint32_t keyCode = SysLayoutKeyCode(key);
        if (keyCode != 0 && lookup) {
            const int found = lookup(keyCode);
            if (found > 0 && found < SDL_SCANCODE_COUNT) {
                scancode = found;
            }
        }
        g_keyScancodes[key] = scancode;
    }
}

// GK_ALT reads either Alt key and GK_RETURN also reads keypad Enter, whatever the table says.
bool SysKeyDownInState(int key, const bool* state, int numKeys)
{
    if (!SysIsGameKey(key)) {
        return false;
    }
    if (key == GK_ALT) {
        return ScancodeHeld(state, numKeys, SDL_SCANCODE_LALT) || ScancodeHeld(state, numKeys, SDL_SCANCODE_RALT);
    }
    if (key == GK_RETURN && ScancodeHeld(state, numKeys, SDL_SCANCODE_KP_ENTER)) {
        return true;
    }
    return ScancodeHeld(state, numKeys, g_keyScancodes[key]);
}

// The pump comes first so that every event up to now lands in the pending set before it is handed
// over; presses arriving later belong to the next frame. Recording the pump time spares queries in
// the same millisecond a second pump.
void SysNextInputFrame()
{
    SDL_PumpEvents();
    g_lastPumpNs = SDL_GetTicksNS();
    s_framePresses = s_pendingPresses;
    s_pendingPresses = InputPresses{};
}

bool SysKeyHeld(int key)
{
    PumpAtMostEveryMs();
    if (!SysIsGameKey(key)) {
        return false;
    }
    if (g_keyScancodes[0] == 0) {
        SysBuildKeyScancodes(s_keyLookup);
    }
    if (s_testKeyState) {
        return SysKeyDownInState(key, s_testKeyState, s_testKeyCount);
    }
    return SysKeyDownInState(key, s_keysHeld, SDL_SCANCODE_COUNT);
}

// A key tapped and released between two frames still reads down for the whole frame after it.
bool SysKeyDown(int key)
{
    if (SysKeyHeld(key)) {
        return true;
    }
    // The test's keyboard stands in for the events, presses included.
    return SysIsGameKey(key) && !s_testKeyState && SysKeyDownInState(key, s_framePresses.keys, SDL_SCANCODE_COUNT);
}

// Worked through for a key: up in frame 1 sets the latch to 1 and returns false; down in frame 2
// finds latch 1, clears it and returns true; still down in frame 3 finds latch 0 and returns false
// until the key is seen up again.
bool SysKeyPressedOnce(int key)
{
    if (!SysIsGameKey(key)) {
        return false;
    }
    if (!SysKeyDown(key)) {
        g_keyLatches[key] = 1;
        return false;
    }
    if (g_keyLatches[key] != 1) {
        return false;
    }
    g_keyLatches[key] = 0;
    // Whatever press made the key read down is the one acted on: the typed
    // keys do not hand it out again.
    const int scancodes[] = {g_keyScancodes[key], key == GK_ALT ? SDL_SCANCODE_RALT : SDL_SCANCODE_UNKNOWN,
                             key == GK_RETURN ? SDL_SCANCODE_KP_ENTER : SDL_SCANCODE_UNKNOWN};
    // The RALT and keypad Enter entries are SDL_SCANCODE_UNKNOWN for other keys and fail the range
    // check.
    for (int scancode : scancodes) {
        if (scancode > SDL_SCANCODE_UNKNOWN && scancode < SDL_SCANCODE_COUNT) {
            s_takenSerial[scancode] = s_pressSerial[scancode];
        }
    }
    return true;
}

namespace {

// The game key that reads the scancode, -1 for none.
int GameKeyOfScancode(int scancode)
{
    // The inverse of the reading in SysKeyDownInState: either Alt gives GK_ALT, keypad Enter gives
    // GK_RETURN, and otherwise the first game key in the table that reads the scancode wins.
    if (scancode <= SDL_SCANCODE_UNKNOWN || scancode >= SDL_SCANCODE_COUNT) {
        return -1;
    }
    if (g_keyScancodes[0] == 0) {
        SysBuildKeyScancodes(s_keyLookup);
    }
    if (scancode == SDL_SCANCODE_LALT || scancode == SDL_SCANCODE_RALT) {
        return GK_ALT;
    }
    if (scancode == SDL_SCANCODE_KP_ENTER) {
        return GK_RETURN;
    }
    for (int key = 0; key < kGameKeyCount; ++key) {
        if (key != GK_ALT && g_keyScancodes[key] == scancode) {
            return key;
        }
    }
    return -1;
}

}  // namespace

// Hands out the earliest untaken press of the current frame whose game key passes wanted (null
// takes any), marks it taken and clears the key's latch so that SysKeyPressedOnce does not act on
// it again. A press that wanted turns down stays available to a later call; -1 when none is left.
int SysTakeKeyPress(bool (*wanted)(int key))
{
    if (s_testKeyState) {
        return -1;  // the test's keyboard stands in for the events
    }
    for (int i = 0; i < s_framePresses.count; ++i) {
        const KeyPress& press = s_framePresses.order[i];
        if (press.serial <= s_takenSerial[press.scancode]) {
            continue;
        }
        const int key = GameKeyOfScancode(press.scancode);
        if (key < 0 || (wanted && !wanted(key))) {
            continue;
        }
        s_takenSerial[press.scancode] = press.serial;
        g_keyLatches[key] = 0;
        return key;
    }
    return -1;
}

// The count is kept only with a state, so clearing the state also clears the count.
void SysSetKeyboardStateForTesting(const bool* state, int numKeys)
{
    s_testKeyState = state;
    s_testKeyCount = state ? numKeys : 0;
}

// Null restores the SDL lookup. The table is rebuilt only while element 0 of g_keyScancodes is 0,
// so a new lookup takes effect after SysResetInputForProgram.
void SysSetKeyLookupForTesting(SysKeyLookupFn lookup) { s_keyLookup = lookup ? lookup : SdlKeyLookup; }

// Window points are scaled to pixels, the letterbox origin is taken off, and the letterbox is
// scaled to the logical size. For example, with window 800 wide, pixels 1600, letterbox x 160 and
// width 1280, and logical width 640: 400 becomes 800, then 640, then 320.
bool SysWindowToLogicalIn(const SysPointerGeometry& g, float wx, float wy, float* lx, float* ly)
{
    if (!GeometryUsable(g)) {
        return false;
    }
    *lx = (wx * g.pixelW / g.windowW - g.letterbox.x) * g.logicalW / g.letterbox.w;
    *ly = (wy * g.pixelH / g.windowH - g.letterbox.y) * g.logicalH / g.letterbox.h;
    return true;
}

// The exact inverse of SysWindowToLogicalIn, step by step in reverse order.
bool SysLogicalToWindowIn(const SysPointerGeometry& g, float lx, float ly, float* wx, float* wy)
{
    if (!GeometryUsable(g)) {
        return false;
    }
    *wx = (lx * g.letterbox.w / g.logicalW + g.letterbox.x) * g.windowW / g.pixelW;
    *wy = (ly * g.letterbox.h / g.logicalH + g.letterbox.y) * g.windowH / g.pixelH;
    return true;
}

// Sizes fall back to 1 without a window or when SDL's query fails, so usability then rests on the
// letterbox and logical sizes.
SysPointerGeometry SysCurrentPointerGeometry()
{
    int w = 1, h = 1, pw = 1, ph = 1;
    if (!g_window || !SDL_GetWindowSize(g_window, &w, &h)) {
        w = h = 1;
    }
    if (!g_window || !SDL_GetWindowSizeInPixels(g_window, &pw, &ph)) {
        pw = ph = 1;
    }
    return SysPointerGeometry{static_cast<float>(w),
                              static_cast<float>(h),
                              static_cast<float>(pw),
                              static_cast<float>(ph),
                              SysLetterboxRect(),
                              static_cast<float>(g_logicalWidth),
                              static_cast<float>(g_logicalHeight)};
}

// Pumps at most once a millisecond, then converts the tracked window position. When the geometry
// is unusable, the previous logical position is returned.
void SysMousePosition(float* x, float* y)
{
    PumpAtMostEveryMs();
    const float wx = s_pointerWindowX;
    const float wy = s_pointerWindowY;
    float lx = 0.0f, ly = 0.0f;
    if (SysWindowToLogicalIn(SysCurrentPointerGeometry(), wx, wy, &lx, &ly)) {
        s_lastLogicalX = lx;
        s_lastLogicalY = ly;
    }
    *x = s_lastLogicalX;
    *y = s_lastLogicalY;
}

int SysMouseX()
{
    float x = 0.0f, y = 0.0f;
    SysMousePosition(&x, &y);
    return ToCoordinate(x);
}

int SysMouseY()
{
    float x = 0.0f, y = 0.0f;
    SysMousePosition(&x, &y);
    return ToCoordinate(y);
}

// True while the left button is held, or if it was clicked at any time during the current frame. A
// test state, when set, replaces both.
bool SysMouseLeftDown()
{
    PumpAtMostEveryMs();
    if (s_testMouseButtons) {
        return s_testMouseButtons->left;
    }
    return ((s_buttonsHeld | s_framePresses.buttons) & SDL_BUTTON_LMASK) != 0;
}

bool SysMouseRightDown()
{
    PumpAtMostEveryMs();
    if (s_testMouseButtons) {
        return s_testMouseButtons->right;
    }
    return ((s_buttonsHeld | s_framePresses.buttons) & SDL_BUTTON_RMASK) != 0;
}

void SysSetMouseButtonsForTesting(const SysMouseButtonsTestState* state) { s_testMouseButtons = state; }

// Without a usable geometry the logical point is passed on unchanged as a window point.
void SysLogicalToWindow(float x, float y, float* wx, float* wy)
{
    if (!SysLogicalToWindowIn(SysCurrentPointerGeometry(), x, y, wx, wy)) {
        *wx = x;
        *wy = y;
    }
}

void SysWarpMouse(int x, int y)
{
    if (!g_window) {
        return;
    }
    float wx = 0.0f, wy = 0.0f;
    SysLogicalToWindow(static_cast<float>(x), static_cast<float>(y), &wx, &wy);
    SDL_WarpMouseInWindow(g_window, wx, wy);
    // Where the game put the pointer is where it is, whether or not the
    // video driver reports the move as an event.
    s_pointerWindowX = wx;
    s_pointerWindowY = wy;
}

// Only a fullscreen window is confined, to the window area the logical picture fills; in any other
// case the confinement is cleared. The corners are truncated to ints before the width and height
// are taken from them.
void SysConfineMouse(bool on)
{
    if (!g_window) {
        return;
    }
    if (on && g_fullscreen) {
        float x0 = 0.0f, y0 = 0.0f, x1 = 0.0f, y1 = 0.0f;
        SysLogicalToWindow(0.0f, 0.0f, &x0, &y0);
        SysLogicalToWindow(static_cast<float>(g_logicalWidth), static_cast<float>(g_logicalHeight), &x1, &y1);
        const int ix0 = static_cast<int>(x0);
        const int iy0 = static_cast<int>(y0);
        const SDL_Rect rect{ix0, iy0, static_cast<int>(x1) - ix0, static_cast<int>(y1) - iy0};
        if (!SDL_SetWindowMouseRect(g_window, &rect)) {
            SDL_Log("SDL_SetWindowMouseRect failed: %s", SDL_GetError());
        }
    } else {
        SDL_SetWindowMouseRect(g_window, nullptr);
    }
}

void ConfineMouseUnlessWindowed()
{
    if (!g_windowedAtStart) {
        SysConfineMouse(true);
    }
}

// Slot n opens the nth joystick SDL lists. An already open slot is kept as it is, and the list is
// freed whether or not a stick opened.
bool SysOpenJoystick(int stick)
{
    if (stick < 0 || stick >= kJoystickCount) {
        return false;
    }
    if (g_joysticks[stick]) {
        return true;
    }
    int count = 0;
    SDL_JoystickID* ids = SDL_GetJoysticks(&count);
    if (ids && count > stick) {
        g_joysticks[stick] = SDL_OpenJoystick(ids[stick]);
        if (!g_joysticks[stick]) {
            SDL_Log("SDL_OpenJoystick failed: %s", SDL_GetError());
        }
    }
    SDL_free(ids);
    return g_joysticks[stick] != nullptr;
}

void SysCloseJoysticks()
{
    for (SDL_Joystick*& stick : g_joysticks) {
        if (stick) {
            SDL_CloseJoystick(stick);
            stick = nullptr;
        }
    }
}

// SDL's raw axis of -32768 to 32767 becomes 0 to 65535. A missing stick or axis reads
// kJoystickCentre, and a test state offers axes 0 to 3.
int SysJoystickAxis(int stick, int axis)
{
    if (const SysJoystickTestState* test = TestStick(stick)) {
        return axis >= 0 && axis < 4 ? test->axes[axis] : kJoystickCentre;
    }
    if (!ValidStick(stick) || axis < 0 || axis >= SDL_GetNumJoystickAxes(g_joysticks[stick])) {
        return kJoystickCentre;
    }
    PumpAtMostEveryMs();
    return SDL_GetJoystickAxis(g_joysticks[stick], axis) + 32768;
}

// Axes 0 and 1 form the first pair, 2 and 3 the second.
int SysJoystickX(int stick, bool secondPair) { return SysJoystickAxis(stick, secondPair ? 2 : 0); }

int SysJoystickY(int stick, bool secondPair) { return SysJoystickAxis(stick, secondPair ? 3 : 1); }

// Bit i stands for button i, and only the first 32 buttons count. The call is true when any bit of
// mask is pressed.
bool SysJoystickButtons(int stick, int mask)
{
    if (const SysJoystickTestState* test = TestStick(stick)) {
        return (static_cast<uint32_t>(mask) & test->buttons) != 0;
    }
    if (!ValidStick(stick)) {
        return false;
    }
    PumpAtMostEveryMs();
    const int n = std::min(32, SDL_GetNumJoystickButtons(g_joysticks[stick]));
    if (n < 1) {
        return false;
    }
    uint32_t pressed = 0;
    for (int i = 0; i < n; ++i) {
        if (SDL_GetJoystickButton(g_joysticks[stick], i)) {
            pressed |= 1u << i;
        }
    }
    return (static_cast<uint32_t>(mask) & pressed) != 0;
}

// Slots out of range are ignored; a null state brings back the real stick.
void SysSetJoystickStateForTesting(int stick, const SysJoystickTestState* state)
{
    if (stick >= 0 && stick < kJoystickCount) {
        s_testSticks[stick] = state;
    }
}
