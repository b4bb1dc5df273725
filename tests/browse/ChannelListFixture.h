// ChannelListFixture: a real catalogue in temporary data folders, in-memory preferences, a 1280 x 720
// headless screen with an event system, and a channel list with the default templates in a scroll view.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "browse/ChannelListView.h"
#include "catalogue/ChannelsManager.h"
#include "engine/math/Color.h"
#include "notify/NotificationManager.h"
#include "parent/ParentAdminModeService.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"
#include "support/UiInput.h"

class ChannelListFixture : public ::testing::Test {
protected:
    ChannelListFixture();
    ~ChannelListFixture() override;

    // A channel record for the list files.
    static ChannelItem Channel(const std::string& id, const std::string& name,
                               const std::string& category = "", int userPref = 1, bool enabled = true);
    void WriteBase(const std::vector<ChannelItem>& channels) const;
    void WriteUser(const std::vector<ChannelItem>& channels) const;
    // A PNG of one colour in the persistent folder, as a "file://" image source.
    std::string WritePicture(const std::string& name, eng::Color color, int width = 160,
                             int height = 90) const;

    // Starts the catalogue and waits until it is ready.
    ChannelsManager* StartCatalogue();
    ParentAdminModeService* StartParentMode();
    // The toast service with the default templates, registered for NotificationCenter.
    NotificationManager* StartToasts();
    // A list view on a full-screen scroll view, `configure` run before it wakes; runs the frames of its first
    // rebuild.
    ChannelListView* StartList(const std::function<void(ChannelListView&)>& configure = {});

    // The channel names of the list's rows, headers as "[name]".
    std::vector<std::string> RowLabels() const;
    // Every row view object in the scene, pooled and template ones included.
    size_t RowObjectCount() const;
    // Moves the content to a vertical offset and runs a frame (the scroll view reports the movement).
    void ScrollTo(float offset);
    ChannelListItem* VisibleRowOf(const std::string& channelId) const;
    std::shared_ptr<ChannelItem> CatalogueChannel(const std::string& id) const;

    testing_support::TempDir persistent;
    testing_support::TempDir readOnly;
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
    testing_support::UiInput input{engine, 1280, 720};
    ChannelsManager* catalogue = nullptr;
    ChannelListView* list = nullptr;
    eng::RectTransform* viewport = nullptr;
};
