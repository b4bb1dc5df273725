// FrameServices: things pumped once per frame right after input (network, browser traffic).
#pragma once

namespace eng {

class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void OnFrame() = 0;
    // True while the service needs pumping every frame (transfers in flight); a service whose data
    // arrives on a thread of its own wakes the loop through MainThread::Wake instead.
    virtual bool IsBusy() const { return false; }
};

class FrameServices {
public:
    static void Add(FrameService* service);
    static void Remove(FrameService* service);
    static void RunAll();
    static bool AnyBusy();
};

}  // namespace eng
