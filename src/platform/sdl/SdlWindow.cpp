// SdlWindow: window creation and the SDL event pump feeding eng::Input, eng::Screen and the engine.
#include "platform/sdl/SdlWindow.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/RedrawTracker.h"
#include "platform/device/Device.h"

namespace plat {
namespace {

// An event of our own that only wakes the loop when work is posted from another thread.
Uint32 wakeEventType = static_cast<Uint32>(-1);

// Installed as the main-thread wake handler, so it may run on any thread that posts work;
// SDL_PushEvent allows that. Handle ignores the event: its arrival alone ends the wait in
// WaitForEvent.
void PushWakeEvent() {
    SDL_Event wake{};
    wake.type = wakeEventType;
    SDL_PushEvent(&wake);
}

// Works on the layout's key symbol, not the physical key. Keys without an engine counterpart give
// None, which OnKey drops.
eng::KeyCode ToEngineKey(SDL_Keycode key) {
    // Relies on both enums keeping their letters in unbroken order: SDLK_c is 2 past SDLK_a and so
    // becomes A + 2. The digits below depend on the same.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<eng::KeyCode>(static_cast<int>(eng::KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_BACKSPACE:
            return eng::KeyCode::Backspace;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return eng::KeyCode::Return;
        case SDLK_ESCAPE:
            return eng::KeyCode::Escape;
        case SDLK_TAB:
            return eng::KeyCode::Tab;
        case SDLK_SPACE:
            return eng::KeyCode::Space;
        case SDLK_LEFT:
            return eng::KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return eng::KeyCode::RightArrow;
        case SDLK_UP:
            return eng::KeyCode::UpArrow;
        case SDLK_DOWN:
            return eng::KeyCode::DownArrow;
        case SDLK_DELETE:
            return eng::KeyCode::Delete;
        case SDLK_HOME:
            return eng::KeyCode::Home;
        case SDLK_END:
            return eng::KeyCode::End;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return eng::KeyCode::LeftShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return eng::KeyCode::LeftControl;
        default:
            return eng::KeyCode::None;
    }
}

// SDL numbers middle before right, the engine right before middle, so a plain subtraction would
// swap them. Extra buttons give -1, which OnMouseButton ignores.
int ToEngineButton(uint8_t button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    std::unique_ptr<SdlRenderer> renderer;
    SafeAreaInsets insets;
    bool minimised = false;
    bool fullscreenAsked = false;  // the window's own setting, restored when the kiosk ends
    bool kioskApplied = false;

    // Order matters: the wake handler goes first so that no later post pushes into SDL while it
    // shuts down, and the renderer goes before the window it draws to. Also runs when Open fails
    // halfway, hence the null check on the window.
    ~Impl() {
        eng::MainThread::SetWakeHandler(nullptr);
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_StopTextInput();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // Window points (y down) to drawable pixels (y up): high-DPI makes the two differ.
    eng::Vector2 ToScreen(float x, float y) const {
        // Starting at 1 and clamping to at least 1 keeps the divisions below defined. With 800x600
        // points on a 1600x1200 drawable the scale is 2, so point (100, 50) becomes (200, 1100).
        int pointsW = 1, pointsH = 1;
        SDL_GetWindowSize(window, &pointsW, &pointsH);
        float scaleX = static_cast<float>(renderer->Width()) / static_cast<float>(std::max(pointsW, 1));
        float scaleY = static_cast<float>(renderer->Height()) / static_cast<float>(std::max(pointsH, 1));
        return {x * scaleX, static_cast<float>(renderer->Height()) - y * scaleY};
    }

    // Publishes size, DPI and safe area together. Needs both window and renderer, and must run
    // again whenever the drawable size or the insets change.
    void UpdateScreen() const {
        int width = renderer->Width(), height = renderer->Height();
        eng::Screen::SetSize(width, height);
        float dpi = 0;
        // When SDL cannot tell the DPI, the value already in Screen stays.
        if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &dpi, nullptr, nullptr) == 0 && dpi > 0)
            eng::Screen::SetDpi(dpi);
        // Origin at the bottom-left, so the bottom inset gives y. A 1000x2000 surface with 100 at
        // the top and 50 at the bottom yields (0, 50, 1000, 1850).
        eng::Screen::SetSafeArea(eng::Rect(static_cast<float>(insets.left), static_cast<float>(insets.bottom),
                                           static_cast<float>(width - insets.left - insets.right),
                                           static_cast<float>(height - insets.bottom - insets.top)));
    }

    // Follows Device's kiosk lock: full screen and the keyboard grabbed (X11: an active keyboard grab,
    // so the window manager sees neither Alt+Tab nor Alt+F4 nor Super; Wayland: SDL asks the
    // compositor to inhibit its shortcuts), or back to the window's own state.
    void FollowKioskLock() {
        const bool locked = Device::IsKioskLocked();
        if (locked == kioskApplied) return;
        kioskApplied = locked;
        SDL_SetWindowFullscreen(window, locked || fullscreenAsked ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        SDL_SetWindowKeyboardGrab(window, locked ? SDL_TRUE : SDL_FALSE);
        if (locked) TakeFocus();
        eng::Log::Info(locked ? "[Window] Kiosk: full screen, keyboard grabbed, close requests ignored"
                              : "[Window] Kiosk ended");
    }

    // The desktop's ways out that the kiosk's grab kept from it, in the log: they reach the app, which
    // does nothing with them.
    static void NoteKeptShortcut(const SDL_Keysym& key) {
        const bool alt = key.mod & KMOD_ALT, ctrl = key.mod & KMOD_CTRL;
        const char* name = nullptr;
        if (alt && key.sym == SDLK_F4)
            name = "Alt+F4";
        else if (alt && key.sym == SDLK_TAB)
            name = "Alt+Tab";
        else if (ctrl && key.sym == SDLK_q)
            name = "Ctrl+Q";
        else if (key.sym == SDLK_ESCAPE)
            name = "Escape";
        else if (key.sym == SDLK_LGUI || key.sym == SDLK_RGUI)
            name = "Super";
        if (name) eng::Log::Info(std::string("[Window] Kiosk: ") + name + " kept from the desktop");
    }

    // Raised over every other window with the keyboard focus (X11; under Wayland the compositor decides).
    void TakeFocus() const {
        SDL_RaiseWindow(window);
        SDL_SetWindowInputFocus(window);
    }

    // A close request, from the window's close button, Alt+F4 or the window manager.
    void OnCloseRequest() {
        if (kioskApplied) {
            eng::Log::Info("[Window] Close request ignored (kiosk)");
            return;
        }
        eng::Engine::RequestQuit();
    }

    void OnWindowEvent(const SDL_WindowEvent& event) {
        switch (event.event) {
            case SDL_WINDOWEVENT_FOCUS_GAINED:
                eng::Engine::BroadcastApplicationFocus(true);
                break;
            case SDL_WINDOWEVENT_FOCUS_LOST:
                // In the kiosk the window takes the focus back (a window that opened over it).
                if (kioskApplied) TakeFocus();
                eng::Engine::BroadcastApplicationFocus(false);
                break;
            case SDL_WINDOWEVENT_CLOSE:
                OnCloseRequest();
                break;
            case SDL_WINDOWEVENT_MINIMIZED:
                minimised = true;
                eng::Engine::BroadcastApplicationPause(true);
                break;
            case SDL_WINDOWEVENT_RESTORED:
                if (minimised) eng::Engine::BroadcastApplicationPause(false);
                minimised = false;
                break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
                UpdateScreen();
                eng::RedrawTracker::MarkAll();
                break;
            case SDL_WINDOWEVENT_EXPOSED:
                eng::RedrawTracker::MarkAll();
                break;
            default:
                break;
        }
    }

    // SDL gives finger positions as fractions of the window, y down, so they scale straight to
    // drawable pixels without ToScreen. At height 1200, y = 0.25 becomes 900.
    void OnFinger(const SDL_TouchFingerEvent& event, eng::TouchPhase phase) const {
        float x = event.x * static_cast<float>(renderer->Width());
        float y = (1 - event.y) * static_cast<float>(renderer->Height());
        eng::Input::FeedTouch(static_cast<int>(event.fingerId), phase, {x, y});
    }

    // The position is fed before the button so that the press or release lands where it happened,
    // even if no motion event came first.
    void OnMouseButton(const SDL_MouseButtonEvent& event, bool down) const {
        if (event.which == SDL_TOUCH_MOUSEID) return;  // already fed as a touch
        int button = ToEngineButton(event.button);
        if (button < 0) return;
        eng::Input::FeedMousePosition(ToScreen(static_cast<float>(event.x), static_cast<float>(event.y)));
        eng::Input::FeedMouseButton(button, down);
    }

    void OnKey(const SDL_KeyboardEvent& event, bool down) const {
        if (kioskApplied && down && event.repeat == 0) NoteKeptShortcut(event.keysym);
        eng::KeyCode key = ToEngineKey(event.keysym.sym);
        if (key != eng::KeyCode::None) eng::Input::FeedKey(key, down);
    }

    void Handle(const SDL_Event& event) {
        switch (event.type) {
            case SDL_QUIT:
                OnCloseRequest();
                break;
            case SDL_WINDOWEVENT:
                OnWindowEvent(event.window);
                break;
            case SDL_MOUSEMOTION:
                if (event.motion.which != SDL_TOUCH_MOUSEID)
                    eng::Input::FeedMousePosition(
                        ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)));
                break;
            case SDL_MOUSEBUTTONDOWN:
                OnMouseButton(event.button, true);
                break;
            case SDL_MOUSEBUTTONUP:
                OnMouseButton(event.button, false);
                break;
            case SDL_MOUSEWHEEL: {
                float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                eng::Input::FeedScroll({event.wheel.preciseX * flip, event.wheel.preciseY * flip});
                break;
            }
            case SDL_FINGERDOWN:
                OnFinger(event.tfinger, eng::TouchPhase::Began);
                break;
            case SDL_FINGERMOTION:
                OnFinger(event.tfinger, eng::TouchPhase::Moved);
                break;
            case SDL_FINGERUP:
                OnFinger(event.tfinger, eng::TouchPhase::Ended);
                break;
            case SDL_KEYDOWN:
                OnKey(event.key, true);
                break;
            case SDL_KEYUP:
                OnKey(event.key, false);
                break;
            case SDL_TEXTINPUT:
                eng::Input::FeedComposition("");
                eng::Input::FeedText(event.text.text);
                break;
            case SDL_TEXTEDITING:
                eng::Input::FeedComposition(event.edit.text);
                break;
            default:
                break;
        }
    }
};

SdlWindow::SdlWindow(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
SdlWindow::~SdlWindow() = default;

std::unique_ptr<SdlWindow> SdlWindow::Open(const WindowOptions& options, std::string* error) {
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    // SIGTERM and SIGINT are the app's to handle: SDL would turn them into a close request, which
    // the kiosk ignores, while they mean the session is ending.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Alt+Tab goes to the app too while the keyboard is grabbed.
    SDL_SetHint(SDL_HINT_ALLOW_ALT_TAB_WHILE_GRABBED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = std::string("Cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->insets = options.safeAreaInsets;
    impl->fullscreenAsked = options.fullscreen;
    // Hidden and nameless until its renderer is made: SDL replaces the first X window when the renderer
    // it picks needs another kind, and that short-lived window must neither flash up nor be found by
    // name (a tool that keeps its id would send its input nowhere).
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    int width = std::max(options.width, options.minWidth), height = std::max(options.height, options.minHeight);
    int position = static_cast<int>(SDL_WINDOWPOS_CENTERED);
    SDL_DisplayMode desktop;
    if (options.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Without a window manager the full-screen request goes unanswered while SDL reports the
        // display's size: the window itself gets that size and place.
        if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            width = desktop.w;
            height = desktop.h;
            position = 0;
        }
    }
    impl->window = SDL_CreateWindow("", position, position, width, height, flags);
    if (!impl->window) {
        if (error) *error = std::string("Cannot open the window: ") + SDL_GetError();
        return nullptr;
    }
    if (options.minWidth > 0 || options.minHeight > 0)
        SDL_SetWindowMinimumSize(impl->window, std::max(options.minWidth, 1), std::max(options.minHeight, 1));
    impl->renderer = SdlRenderer::CreateForWindow(impl->window, error);
    if (!impl->renderer) return nullptr;
    SDL_SetWindowTitle(impl->window, options.title.c_str());
    SDL_ShowWindow(impl->window);
    SDL_StartTextInput();
    impl->UpdateScreen();
    if (wakeEventType == static_cast<Uint32>(-1)) wakeEventType = SDL_RegisterEvents(1);
    if (wakeEventType != static_cast<Uint32>(-1)) eng::MainThread::SetWakeHandler(PushWakeEvent);
    return std::unique_ptr<SdlWindow>(new SdlWindow(std::move(impl)));
}

void SdlWindow::PumpEvents() {
    _impl->FollowKioskLock();
    SDL_Event event;
    while (SDL_PollEvent(&event)) _impl->Handle(event);
}

// Rounds up so that a short wait does not become a zero one: 0.0004 s gives 1 ms. The clamp turns
// negative times into 0 and keeps the result at 3,600,000 ms or less, well within an int.
void SdlWindow::WaitForEvent(double seconds) {
    int milliseconds = static_cast<int>(std::ceil(std::clamp(seconds, 0.0, 3600.0) * 1000));
    // With a null pointer SDL leaves the event in the queue, so the next PumpEvents still handles
    // it.
    SDL_WaitEventTimeout(nullptr, milliseconds);
}

// Never dereferences null on an opened window, because Open fails when there is no renderer. The
// reference is valid only as long as the window lives.
SdlRenderer& SdlWindow::GetRenderer() { return *_impl->renderer; }

void SdlWindow::SetSafeAreaInsets(SafeAreaInsets insets) {
    _impl->insets = insets;
    _impl->UpdateScreen();
}

}  // namespace plat
