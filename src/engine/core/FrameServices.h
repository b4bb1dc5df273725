// FrameServices: things pumped once per frame right after input (network, browser traffic).
#pragma once

namespace eng {

class FrameService {
public:
    virtual ~FrameService() = default;
    virtual void OnFrame() = 0;
};

class FrameServices {
public:
    static void Add(FrameService* service);
    static void Remove(FrameService* service);
    static void RunAll();
};

}  // namespace eng
