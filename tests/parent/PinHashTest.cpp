// The stored PIN form: hashed PINs match only their PIN, plain PINs still work, damage is refused.
#include <gtest/gtest.h>

#include "parent/PinHash.h"

namespace {

// Checks the stored form of a PIN through its life: creation, recognition, matching and rejection.
// Values made by PinHash::Create go back into IsHashedForm, DigitCount and Matches, while
// hand-written plain and damaged strings show where the accepted forms end.
TEST(PinHash, HashedFormMatchesOnlyItsPinAndHidesTheDigits) {
    std::string stored = PinHash::Create("2468");
    ASSERT_FALSE(stored.empty());
    EXPECT_TRUE(PinHash::IsHashedForm(stored));
    EXPECT_EQ(stored.find("2468"), std::string::npos);
    EXPECT_EQ(stored.rfind("pbkdf2-sha256$", 0), 0u);
    EXPECT_EQ(PinHash::DigitCount(stored), 4);
    EXPECT_TRUE(PinHash::Matches(stored, "2468"));
    // The wrong entries differ in the last digit, are one digit short or long, are empty, or
    // reverse the order of the right digits.
    for (const char* wrong : {"2469", "246", "24680", "", "8642"})
        EXPECT_FALSE(PinHash::Matches(stored, wrong)) << wrong;
}

TEST(PinHash, SamePinGivesDifferentStoredFormsThroughTheSalt) {
    EXPECT_NE(PinHash::Create("1234"), PinHash::Create("1234"));
}

TEST(PinHash, PlainDigitsAreTheEarlierFormAndStillAccepted) {
    EXPECT_TRUE(PinHash::IsPlainForm("5870"));
    EXPECT_TRUE(PinHash::Matches("5870", "5870"));
    EXPECT_FALSE(PinHash::Matches("5870", "5871"));
    EXPECT_EQ(PinHash::DigitCount("123456"), 6);
}

TEST(PinHash, DamagedStoredValuesMatchNothing) {
    // The count 1000 matters below: it puts the third dollar sign at index 20, so the search from
    // 20 finds the start of the salt and only the algorithm name changes in the md5 case.
    std::string good = PinHash::Create("1111", 1000);
    std::string cut = good.substr(0, good.size() - 4);
    for (const std::string& damaged :
         {std::string(""), std::string("12a4"), std::string("pbkdf2-sha256$0$4$AAAA$AAAA"), cut,
          std::string("md5$1000$4$") + good.substr(good.find('$', 20) + 1),
          std::string("pbkdf2-sha256$x$4$a$b")}) {
        EXPECT_FALSE(PinHash::Matches(damaged, "1111")) << damaged;
        EXPECT_FALSE(PinHash::IsHashedForm(damaged)) << damaged;
    }
}

}  // namespace
