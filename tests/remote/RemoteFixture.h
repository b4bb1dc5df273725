// RemoteFixture: temporary data folders, in-memory preferences and a headless engine for the
// content sync and version check tests; the previous preferences store comes back afterwards.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

class RemoteFixture : public ::testing::Test {
protected:
    RemoteFixture();
    ~RemoteFixture() override;

    // Registers an empty scene under `name`.
    static void RegisterEmptyScene(const std::string& name);
    static std::string ActiveSceneName();
    static plat::Prefs& prefs() { return plat::Prefs::Instance(); }

    testing_support::TempDir persistent;
    testing_support::TempDir readOnly;
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
};
