// Engine: the frame loop. One call of RunFrame is one frame, in this order: input, frame services,
// scene loads, Start of new behaviours, Update, routines waiting for a frame or a time, task
// continuations, LateUpdate, layout and canvas rebuild, draw, end-of-frame routines, deferred
// destroys.
#pragma once

#include <functional>

namespace eng {

enum class FrameStage { Input, Layout, Draw };

class Engine {
public:
    // Adds a hook run at its stage of every frame; returns an id for RemoveHook.
    static int AddHook(FrameStage stage, std::function<void()> hook);
    static void RemoveHook(int id);

    static void RunFrame();

    // Asks for the next frame without waiting (something is moving); cleared as each frame starts.
    static void RequestNextFrame() { _nextFrameRequested = true; }
    // How long a loop owner may wait for input before the next frame has work: 0 when a frame is
    // asked for, a scene is loading, behaviours wait to start, routines wait for a frame, work is
    // queued or a frame service is busy; else the time to the next timed routine or timer
    // (infinity when none). Update methods are not scheduled: the owner caps the wait.
    static double SecondsUntilNextWork();
    // True when the next frame has work that is ready now and is no animation: a scene to load,
    // behaviours to start, posted work, a routine whose condition, task or child routine is done.
    // A loop owner whose last frame drew nothing runs the next one at once for it instead of waiting
    // for the display's period, so a chain of awaits costs what it costs without a display.
    static bool HasWorkReadyNow();

    static void BroadcastApplicationFocus(bool hasFocus);
    static void BroadcastApplicationPause(bool paused);

    // Asks the loop owner to stop after this frame.
    static void RequestQuit() { _quitRequested = true; }
    static bool IsQuitRequested() { return _quitRequested; }

    // Destroys every object and scene, drops routines, queued work and hooks, and resets time.
    static void Reset();

private:
    static inline bool _quitRequested = false;
    static inline bool _nextFrameRequested = false;
};

}  // namespace eng
