// I18nFixture: a headless engine with temporary data folders and in-memory preferences, plus helpers
// that write translation tables and start translation managers.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "i18n/TranslationManager.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

class I18nFixture : public ::testing::Test {
protected:
    using Manager = Velmora::I18n::TranslationManager;

    I18nFixture();

    // A table's JSON; `entries` is the JSON object of the "entries" field (a table needs one text).
    static std::string TableJson(int version, const std::string& stamp,
                                 const std::string& entries = R"({"greeting": {"fr": "Bonjour"}})",
                                 const std::string& supported = R"(["fr", "en"])");
    // A manager on a new object, configured before it wakes; the server is not asked unless set.
    Manager* MakeManager(const std::function<void(Manager&)>& configure = {});
    // Runs the manager's start-up load until it is ready (fails the test otherwise).
    void Initialize(Manager& manager);
    // A manager made and initialised in one go.
    Manager* StartManager(const std::function<void(Manager&)>& configure = {});
    void WriteCache(const std::string& json) const;
    void WriteFallback(const std::string& json) const;
    plat::Prefs& prefs() const { return plat::Prefs::Instance(); }

    testing_support::TempDir persistent;
    testing_support::TempDir readOnly;
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
};
