// Tests of the language drop-down's entries: display names and the selected entry.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "I18nFixture.h"
#include "i18n/LanguageOptions.h"

using Velmora::I18n::LanguageOptions;

// Each test writes a cached table whose "supported" list sets the entries, starts a manager on it
// and compares the names and selected index that LanguageOptions::For derives from that manager.
class LanguageOptionsTest : public I18nFixture {};

TEST_F(LanguageOptionsTest, NamesFollowTheTableOrderAndTheCurrentLanguageIsSelected) {
    // "nl" has no display name, so its code is shown. The table's default "fr" stands last in the
    // list, hence index 3.
    WriteCache(TableJson(1, "", R"({"greeting": {"fr": "Bonjour"}})", R"(["de", "pt", "nl", "fr"])"));
    auto* manager = StartManager();
    auto options = LanguageOptions::For(*manager);
    EXPECT_EQ(options.names, (std::vector<std::string>{"Deutsch", "Português", "nl", "Français"}));
    EXPECT_EQ(options.selected, 3);

    manager->SetLanguage("nl", false);
    // The earlier options are a snapshot; a new call to For is needed to see "nl" at index 2.
    EXPECT_EQ(LanguageOptions::For(*manager).selected, 2);
    EXPECT_EQ(LanguageOptions::DisplayName("FR"), "FR") << "codes are exact";
}

TEST_F(LanguageOptionsTest, FirstEntryWhenTheCurrentLanguageIsNotListed) {
    WriteCache(TableJson(1, "", R"({"greeting": {"fr": "Bonjour"}})", R"(["en", "es"])"));
    auto* manager = StartManager();  // the table's default "fr" is not in its own list
    ASSERT_EQ(manager->CurrentLanguage(), "fr");
    auto options = LanguageOptions::For(*manager);
    EXPECT_EQ(options.names, (std::vector<std::string>{"English", "Español"}));
    // Index 0 here is the fallback for no match, not a sign that English is current.
    EXPECT_EQ(options.selected, 0);
}
