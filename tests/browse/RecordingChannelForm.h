// RecordingChannelForm: a channel form stand-in that records what the list and the hooks ask of it.
#pragma once

#include <string>
#include <vector>

#include "browse/ChannelFormTarget.h"

class RecordingChannelForm : public ChannelFormTarget {
public:
    std::vector<std::string> calls;
    void NewEmpty() override { calls.push_back("new"); }
    void Edit(std::shared_ptr<ChannelItem> existing) override {
        calls.push_back("edit " + (existing ? existing->id : ""));
    }
};
