// Fuzz target: addresses from pages and from the parent's typing: the typed-address normaliser, the
// video services' rewrite and mask rules, mask domains, stored mask sides and capture file names.
#include <memory>

#include "FuzzInput.h"
#include "editing/WebViewScreenshotter.h"
#include "masking/DailymotionMaskRule.h"
#include "masking/MaskDomain.h"
#include "masking/MaskRuleUrl.h"
#include "masking/MaskSidePrefs.h"
#include "masking/VimeoMaskRule.h"
#include "masking/YouTubeMaskRule.h"
#include "platform/files/PathInFolder.h"
#include "platform/prefs/Prefs.h"
#include "platform/uri/Uri.h"
#include "webview/DailymotionPlatformRule.h"
#include "webview/VimeoPlatformRule.h"
#include "webview/WebViewUrlBinder.h"
#include "webview/YouTubePlatformRule.h"

namespace {

void RewriteRules(const std::string& url) {
    YouTubePlatformRule youTube;
    VimeoPlatformRule vimeo;
    DailymotionPlatformRule dailymotion;
    for (PlatformRuleBase* rule :
         {static_cast<PlatformRuleBase*>(&youTube), static_cast<PlatformRuleBase*>(&vimeo),
          static_cast<PlatformRuleBase*>(&dailymotion)}) {
        if (!rule->CanHandle(url)) continue;
        rule->TryRewriteUrl(url, true);
        rule->TryRewriteUrl(url, false);
    }
}

void MaskRules(const std::string& url) {
    YouTubeMaskRule youTube;
    VimeoMaskRule vimeo;
    DailymotionMaskRule dailymotion;
    for (MaskRuleBase* rule : {static_cast<MaskRuleBase*>(&youTube), static_cast<MaskRuleBase*>(&vimeo),
                               static_cast<MaskRuleBase*>(&dailymotion)})
        if (rule->CanHandle(url)) rule->GetPreset(url, 16.0f / 9.0f);
}

// Mask sides stored under the page's domain and read back, in a store of the process's own.
void StoreMaskSides(const std::string& url) {
    static const bool inMemory = (plat::Prefs::SetInstance(plat::Prefs::InMemory()), true);
    (void)inMemory;
    const std::string domain = MaskDomain::OfUrl(url);
    MaskSidePrefs::WriteAll(domain, {true, false, true, false});
    MaskSidePrefs::ReadAll(domain);
    MaskSidePrefs::MigrateHost(MaskDomain::HostOf(url), domain);
    MaskSidePrefs::HasAny(domain);
    plat::Prefs::Instance().DeleteAll();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    // The store round trip costs far more than the parsing: only the first lines get it.
    constexpr std::size_t STORED_LINES = 4;
    std::size_t line = 0;
    for (const std::string& url : fuzz::Lines(fuzz::AsText(data, size))) {
        WebViewUrlBinder::NormalizeUrl(url);
        RewriteRules(url);
        MaskRules(url);
        MaskRuleUrl::LowerHost(url);
        if (line++ < STORED_LINES) StoreMaskSides(url);
        if (auto uri = plat::Uri::Parse(url)) plat::Uri::ParseQuery(uri->Query());
        plat::Uri::UnescapeDataString(plat::Uri::EscapeDataString(url));
        const std::string name = WebViewScreenshotter::BuildScreenshotBaseName(url);
        plat::ResolveInsideFolder("/nonexistent-fuzz-folder", name + ".png");
    }
    return 0;
}
