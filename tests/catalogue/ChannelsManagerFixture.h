// ChannelsManagerFixture: a headless engine with temporary persistent and read-only data folders,
// in-memory preferences, and a helper that starts a catalogue service and waits until it is ready.
#pragma once

#include <functional>

#include <gtest/gtest.h>

#include "catalogue/ChannelsManager.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

class ChannelsManagerFixture : public ::testing::Test {
protected:
    ChannelsManagerFixture();
    ~ChannelsManagerFixture() override;

    // Adds a service to a new scene object, lets `configure` set it up before its first frame, and
    // runs frames until its database is ready (fails the test otherwise).
    ChannelsManager* StartManager(const std::function<void(ChannelsManager&)>& configure = {});
    // A channel list file's JSON with one channel per (id, name) pair.
    static std::string ListJson(std::initializer_list<std::pair<const char*, const char*>> channels);
    static std::vector<std::string> Names(const ChannelList& items);
    // Runs the service's image routine for the item and returns what it called back with, checking
    // that it called back exactly once.
    std::shared_ptr<eng::Texture2D> LoadImage(ChannelsManager& manager, std::shared_ptr<ChannelItem> item);

    testing_support::TempDir persistent;
    testing_support::TempDir readOnly;
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
};
