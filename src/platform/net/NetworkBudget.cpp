// NetworkBudget: the stretches of time with at least one request in flight, added up.
#include "platform/net/NetworkBudget.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace plat {

NetworkBudget::NetworkBudget(double seconds) : _seconds(std::max(0.0, seconds)) {}

double NetworkBudget::Spent() const {
    if (_inFlight == 0) return _spentBefore;
    return _spentBefore + (eng::Time::RealtimeSinceStartup() - _stretchStart);
}

double NetworkBudget::Remaining() const { return std::max(0.0, _seconds - Spent()); }

void NetworkBudget::RequestStarted() {
    if (_inFlight++ == 0) _stretchStart = eng::Time::RealtimeSinceStartup();
}

void NetworkBudget::RequestEnded() {
    if (_inFlight == 0) return;
    if (--_inFlight == 0) _spentBefore += eng::Time::RealtimeSinceStartup() - _stretchStart;
}

}  // namespace plat
