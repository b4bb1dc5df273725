// The parent's settings in a real window through the faults of a family's machine: a full disk, a
// read-only data folder, the file's lock held by another process, bytes overwritten inside one page.
// Each time the spent allowance still shows the limit screen, the parent's own PIN (not the built-in
// one) opens the settings, and a calm line at the bottom tells the parent what happened.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <string>

#include "AppFiles.h"
#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "parent/PinHash.h"
#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "support/SmallFileSystem.h"
#include "support/SqliteLockHolder.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;

namespace {

using namespace e2e::places;

enum class Fault { DiskFull, ReadOnly, Locked, DamagedPage };

struct FaultCase {
    Fault fault;
    const char* name;
    std::vector<std::string> noticeWords;
};

void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }

const FaultCase CASES[] = {
    {Fault::DiskFull, "DiskFull", {"Espace", "disque", "plein"}},
    {Fault::ReadOnly, "ReadOnly", {"lecture", "seule"}},
    {Fault::Locked, "Locked", {"autre", "programme"}},
    {Fault::DamagedPage, "DamagedPage", {"abîmé", "réparé", "copie"}},
};

bool Near(eng::Rgba8 p, int r, int g, int b) {
    return std::abs(p.r - r) < 30 && std::abs(p.g - g) < 30 && std::abs(p.b - b) < 30;
}

// The limit screen's night blue over the window.
bool LimitShown(const eng::Texture2D& image) {
    return Near(e2e::PixelAt(image, BACKGROUND_LEFT), 59, 69, 115) &&
           Near(e2e::PixelAt(image, BACKGROUND_LOW), 59, 69, 115);
}

// The strip's warm yellow under the notice.
bool NoticeShown(const eng::Texture2D& image) {
    return e2e::CountPixels(image, NOTICE, [](eng::Rgba8 p) { return Near(p, 255, 199, 89); }) > 20000;
}

class SettingsFaultWindowTest : public e2e::AppWindowTest, public testing::WithParamInterface<FaultCase> {
protected:
    std::filesystem::path PrefsFile() const { return app.Data() / plat::Prefs::FILE_NAME; }

    // The parent's own PIN, a spent allowance and a day of history, stored and closed (which makes
    // the backup copy).
    void StoreParentSettings() {
        auto prefs = e2e::OpenAppPrefs(app.Data());
        _pinHash = PinHash::Create("2468");
        prefs->SetString("PinDoor.PIN", _pinHash);
        e2e::StoreAllowanceToday(*prefs, 30, 0);
        for (int i = 0; i < 120; ++i) prefs->SetString("Filler." + std::to_string(i), std::string(100, 'f'));
        prefs->WatchHistory().Add({{e2e::LocalDateYmd(), "numberblocks", "Numberblocks", 1500}}, "20000101");
    }

    // Garbles the page of the file that holds the PIN's hash (past its page header).
    void DamageThePinPage() {
        auto bytes = plat::ReadAllText(PrefsFile()).value_or("");
        const size_t at = bytes.find(_pinHash);
        ASSERT_NE(at, std::string::npos);
        for (size_t i = at / 4096 * 4096 + 8; i < (at / 4096 + 1) * 4096 && i < bytes.size(); ++i)
            bytes[i] = static_cast<char>(i * 13);
        ASSERT_TRUE(plat::WriteAllBytes(PrefsFile(), bytes));
    }

    void ApplyFault(Fault fault) {
        switch (fault) {
            case Fault::DiskFull:
                _disk->Fill();
                break;
            case Fault::ReadOnly:
                ASSERT_TRUE(_disk->SetReadOnly(true));
                break;
            case Fault::Locked:
                _lock = std::make_unique<testing_support::SqliteLockHolder>(PrefsFile());
                ASSERT_TRUE(_lock->Locked());
                break;
            case Fault::DamagedPage:
                DamageThePinPage();
                break;
        }
    }

    bool OnTmpfs(Fault fault) const { return fault == Fault::DiskFull || fault == Fault::ReadOnly; }

    std::unique_ptr<testing_support::SmallFileSystem> _disk;
    std::unique_ptr<testing_support::SqliteLockHolder> _lock;
    std::string _pinHash;
};

INSTANTIATE_TEST_SUITE_P(Faults, SettingsFaultWindowTest, testing::ValuesIn(CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_P(SettingsFaultWindowTest, StoredSettingsStayInForceAndTheParentIsToldCalmly) {
    const FaultCase& c = GetParam();
    if (OnTmpfs(c.fault)) {
        _disk = std::make_unique<testing_support::SmallFileSystem>(8 * 1024 * 1024, app.Data());
        if (!_disk->Mounted()) GTEST_SKIP() << _disk->Why();
    }
    StoreParentSettings();
    ApplyFault(c.fault);
    ASSERT_FALSE(HasFatalFailure());

    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    ASSERT_TRUE(app.WaitForScreen(LimitShown, 40s)) << "the spent allowance is still in force\n" << app.Log();
    app.Keep(std::string("window_settings_fault_limit_") + c.name + ".png");

    // The parent's own PIN opens the door: the stored one is in force (the built-in one would not).
    ASSERT_TRUE(app.ClickUntilShown(PARENT_ENTRY, [&](const eng::Texture2D&) {
        return app.ReadLine(DOOR_TITLE).find("parents") != std::string::npos;
    })) << app.Log();
    for (Point key : e2e::PinKeys("2468")) app.Click(key);
    const bool told = app.WaitForScreen(NoticeShown, 20s);
    app.Keep(std::string("window_settings_fault_notice_") + c.name + ".png");
    ASSERT_TRUE(told) << app.Log();
    const std::string text = app.ReadScreen();
    for (const auto& word : c.noticeWords) EXPECT_NE(text.find(word), std::string::npos) << word << "\n" << text;

    EXPECT_EQ(app.Stop(), 0) << app.Log();
    _lock.reset();
    if (_disk) {
        _disk->Free();
        _disk->SetReadOnly(false);
    }
    // Nothing was set aside for a fault; the damaged file was, and the new one has the PIN.
    bool setAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(app.Data()))
        setAside = setAside || entry.path().filename().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(setAside, c.fault == Fault::DamagedPage);
    auto prefs = plat::Prefs::OpenFile(PrefsFile());
    EXPECT_EQ(prefs->GetString("PinDoor.PIN"), _pinHash);
    EXPECT_EQ(prefs->WatchHistory().RowsFrom(e2e::LocalDateYmd()).size(), 1u) << "the history is kept";
}

}  // namespace
