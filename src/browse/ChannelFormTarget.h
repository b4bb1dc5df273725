// ChannelFormTarget: what the channel list and the add-channel hook ask of the channel form — start a
// new channel or edit one. The form (in the editing screens, which use the list themselves) derives
// from it, so browsing does not depend on editing.
#pragma once

#include <memory>

#include "catalogue/ChannelsDb.h"
#include "engine/core/Behaviour.h"

class ChannelFormTarget : public eng::Behaviour {
public:
    virtual void NewEmpty() = 0;
    virtual void Edit(std::shared_ptr<ChannelItem> existing) = 0;
};
