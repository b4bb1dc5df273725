// NetworkBudget: network time shared by several requests, spent only while one of them is in flight.
#pragma once

namespace plat {

class WebRequestPump;

// The clock is the engine's real time (Time::realtimeSinceStartup), so a manual clock drives it in tests.
// Time between requests (pauses, scene loads, a panel shown) costs nothing; requests in flight together
// spend it once. The pump aborts the requests that hold a budget once it is used up.
class NetworkBudget {
public:
    explicit NetworkBudget(double seconds);

    // Network time spent so far, counting a stretch still in flight up to now.
    double Spent() const;
    // What is left now; 0 once used up.
    double Remaining() const;
    bool UsedUp() const { return Remaining() <= 0; }

private:
    friend class WebRequestPump;
    void RequestStarted();
    void RequestEnded();

    double _seconds;
    double _spentBefore = 0;  // by the stretches that have ended
    double _stretchStart = 0;
    int _inFlight = 0;
};

}  // namespace plat
