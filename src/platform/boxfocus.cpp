#include "platform/boxfocus.h"

#include <SDL3/SDL.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

// The few Xlib calls the watcher makes, taken from the library SDL's X11
// driver loads too: the game links no X library of its own.
struct XlibCalls {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XDefaultRootWindow) defaultRootWindow = nullptr;
    decltype(&XQueryTree) queryTree = nullptr;
    decltype(&XFree) free = nullptr;
    decltype(&XGetWindowAttributes) getWindowAttributes = nullptr;
    decltype(&XGetTransientForHint) getTransientForHint = nullptr;
    decltype(&XGetWMName) getWMName = nullptr;
    decltype(&XSetInputFocus) setInputFocus = nullptr;
    decltype(&XGetInputFocus) getInputFocus = nullptr;
    decltype(&XSync) sync = nullptr;

    bool Load()
    {
        void* lib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_LOCAL);
        if (!lib) {
            return false;
        }
        auto get = [lib](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            return fn != nullptr;
        };
        const bool ok = get(openDisplay, "XOpenDisplay") && get(closeDisplay, "XCloseDisplay") &&
                        get(defaultRootWindow, "XDefaultRootWindow") && get(queryTree, "XQueryTree") &&
                        get(free, "XFree") && get(getWindowAttributes, "XGetWindowAttributes") &&
                        get(getTransientForHint, "XGetTransientForHint") && get(getWMName, "XGetWMName") &&
                        get(setInputFocus, "XSetInputFocus") && get(getInputFocus, "XGetInputFocus") &&
                        get(sync, "XSync");
        if (!ok) {
            dlclose(lib);
        }
        return ok;  // kept loaded: the calls are used until the box closes
    }
};

std::vector<Window> TopLevelWindows(const XlibCalls& x, Display* display)
{
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    std::vector<Window> out;
    if (x.queryTree(display, x.defaultRootWindow(display), &root, &parent, &children, &count) && children) {
        out.assign(children, children + count);
        x.free(children);
    }
    return out;
}

constexpr auto kPollStep = std::chrono::milliseconds(10);
constexpr int kPollSteps = 500;  // the box is shown within moments; a slow server gets 5 s
// SDL shows its X11 box from a child process it forks first. A thread that
// were inside Xlib or malloc at that moment could leave a lock held in the
// child, which would then hang before the box is drawn: the watcher waits,
// holding nothing, until the fork is done (or plainly did not come).
constexpr int kForkWaitSteps = 50;
std::atomic<unsigned> s_forks{0};
void CountFork() { s_forks.fetch_add(1); }

}  // namespace

struct BoxFocus::Watch {
    XlibCalls x;
    Display* display = nullptr;
    Window game = 0;
    std::string title;
    std::vector<Window> before;
    std::atomic<bool> done{false};
    std::atomic<bool> focusGiven{false};
    std::atomic<bool> ready{false};
    std::thread thread;

    // The box is a new, shown top-level window: transient for the game's
    // window, or, before there is one, bearing the box's title. Under a
    // window manager the top level is the manager's frame, which neither
    // test takes; the manager gives the focus there.
    bool IsTheBox(Window w)
    {
        if (std::find(before.begin(), before.end(), w) != before.end()) {
            return false;
        }
        XWindowAttributes attributes;
        if (!x.getWindowAttributes(display, w, &attributes) || attributes.map_state != IsViewable ||
            attributes.override_redirect) {
            return false;
        }
        if (game != 0) {
            Window owner = 0;
            return x.getTransientForHint(display, w, &owner) && owner == game;
        }
        // The name's bytes as they stand: SDL stores it as UTF-8, which
        // XFetchName does not hand out.
        XTextProperty name{};
        const bool same = x.getWMName(display, w, &name) && name.value &&
                          title == std::string(reinterpret_cast<const char*>(name.value), name.nitems);
        if (name.value) {
            x.free(name.value);
        }
        return same;
    }

    void Run(unsigned forksBefore)
    {
        ready = true;
        for (int step = 0; step < kForkWaitSteps && s_forks.load() == forksBefore && !done.load(); ++step) {
            std::this_thread::sleep_for(kPollStep);
        }
        for (int step = 0; step < kPollSteps && !done.load(); ++step) {
            const std::vector<Window> now = TopLevelWindows(x, display);
            for (auto it = now.rbegin(); it != now.rend(); ++it) {  // the newest is on top
                if (IsTheBox(*it)) {
                    x.setInputFocus(display, *it, RevertToParent, CurrentTime);
                    x.sync(display, False);
                    focusGiven = true;
                    return;
                }
            }
            std::this_thread::sleep_for(kPollStep);
        }
    }
};

BoxFocus::BoxFocus(SDL_Window* window, const char* title)
{
    // Without video (before the window, or after it closed at the exit)
    // SDL shows its box on X11 when there is an X display.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* display = std::getenv("DISPLAY");
    if (driver ? std::strcmp(driver, "x11") != 0 : !display || display[0] == '\0') {
        return;
    }
    static XlibCalls s_calls;
    static const bool s_loaded = s_calls.Load();
    if (!s_loaded) {
        return;
    }
    auto watch = std::make_unique<Watch>();
    watch->x = s_calls;
    watch->display = watch->x.openDisplay(nullptr);  // the server SDL's box opens too
    if (!watch->display) {
        return;
    }
    if (window && driver) {
        watch->game = static_cast<Window>(
            SDL_GetNumberProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));
    }
    watch->title = title ? title : "";
    watch->before = TopLevelWindows(watch->x, watch->display);
    static const bool s_counting = pthread_atfork(nullptr, CountFork, nullptr) == 0;
    const unsigned forksBefore = s_forks.load();
    Watch* raw = watch.get();
    watch->thread = std::thread([raw, forksBefore] { raw->Run(s_counting ? forksBefore : forksBefore - 1); });
    // The box's fork comes only once the thread is parked.
    while (!watch->ready.load()) {
        std::this_thread::yield();
    }
    m_watch = std::move(watch);
}

BoxFocus::~BoxFocus()
{
    if (!m_watch) {
        return;
    }
    Watch& w = *m_watch;
    w.done = true;
    w.thread.join();
    // The box's focus fell back to the root when it closed; without a window
    // manager to pick the next window the keys would go wherever the pointer
    // happens to be.
    if (w.focusGiven && w.game != 0) {
        Window focus = 0;
        int revert = 0;
        w.x.getInputFocus(w.display, &focus, &revert);
        if (focus == None || focus == PointerRoot || focus == w.x.defaultRootWindow(w.display)) {
            w.x.setInputFocus(w.display, w.game, RevertToParent, CurrentTime);
        }
        w.x.sync(w.display, False);
    }
    w.x.closeDisplay(w.display);
}

bool BoxFocus::FocusGiven() const { return m_watch && m_watch->focusGiven.load(); }
