// FrameServices: the per-frame pump list; services may add or remove themselves while pumped.
#include "engine/core/FrameServices.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"

namespace eng {
namespace {
// Pumps registered services in the order they were added. The list holds plain pointers it does
// not own and takes no lock, so a service must be removed before it is destroyed.
std::vector<FrameService*>& Services() {
    static std::vector<FrameService*> services;
    return services;
}
}  // namespace

void FrameServices::Add(FrameService* service) {
    auto& services = Services();
    if (std::find(services.begin(), services.end(), service) == services.end()) services.push_back(service);
}

void FrameServices::Remove(FrameService* service) { std::erase(Services(), service); }

void FrameServices::RunAll() {
    // Iterates a copy because OnFrame may change the list; services added meanwhile wait for the
    // next run.
    auto snapshot = Services();
    for (FrameService* service : snapshot) {
        // A service removed earlier in this round may already be destroyed, so its pointer must
        // not be used.
        if (std::find(Services().begin(), Services().end(), service) == Services().end()) continue;
        try {
            service->OnFrame();
        } catch (const std::exception& e) {
            Log::Error(std::string("[FrameServices] A frame service failed: ") + e.what());
        }
    }
}

bool FrameServices::AnyBusy() {
    return std::any_of(Services().begin(), Services().end(), [](FrameService* s) { return s->IsBusy(); });
}

}  // namespace eng
