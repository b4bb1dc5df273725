// WebViewUrlBinder: binding to the page, silent field writes, the debounced navigation and the
// normalisation of typed addresses.
#include "webview/WebViewUrlBinder.h"

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "webview/PlatformRuleChain.h"
#include "webview/WebViewPageAccess.h"

using namespace eng;

namespace {

// Keeps a text field and a page's address in step. Start runs BindAsync, which waits for the page,
// stores it in the run state and then subscribes to the directions that are enabled. Page changes
// are written into the field with its event suppressed, while typed changes restart a waiting
// routine that loads the address when its time runs out. Until the page is stored, pulls and
// pushes return without doing anything.
bool IsWordChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// "letters-digits-underscores://" at the very start.
bool HasSchemePrefix(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && IsWordChar(text[end])) ++end;
    return end > 0 && text.substr(end).starts_with("://");
}

// The text starts with a run free of spaces and slashes that holds a dot between two characters.
bool HasDottedHostPrefix(std::string_view text) {
    size_t end = 0;
    while (end < text.size() && !IsAsciiSpace(text[end]) && text[end] != '/') ++end;
    // Three characters are the least that can hold a dot with one character on each side.
    if (end < 3) return false;
    // The first and last characters of the run are left out of the search: "a.b" leaves "." and
    // matches, while ".com" leaves "co" and does not.
    return text.substr(1, end - 2).find('.') != std::string_view::npos;
}

}  // namespace

std::string WebViewUrlBinder::NormalizeUrl(const std::string& text) {
    if (text::IsBlank(text)) return "";
    std::string trimmed = text::Trim(text);
    if (HasSchemePrefix(trimmed)) return trimmed;
    if (HasDottedHostPrefix(trimmed)) return "https://" + trimmed;
    return trimmed;
}

void WebViewUrlBinder::Start() { StartTask(BindAsync()); }

Task<void> WebViewUrlBinder::BindAsync() {
    if (!webView2D) {
        Log::Warning("[WebViewUrlBinder] webView2D (CanvasWebView) non assigné.");
        co_return;
    }
    std::shared_ptr<plat::IWebPage> page;
    // A failed start-up surfaces at the co_await as an exception; binding then ends with no page
    // stored and no listener added.
    try {
        Task<std::shared_ptr<plat::IWebPage>> waiting = InitializedPageAsync(webView2D);
        page = co_await waiting;
    } catch (...) {
        Log::Warning("[WebViewUrlBinder] Initialisation du web view échouée : " +
                     DescribeException(std::current_exception()));
        co_return;
    }
    if (!page) {
        Log::Warning("[WebViewUrlBinder] Page web absente après l'initialisation.");
        co_return;
    }
    _run.webView = page;
    if (updateFieldFromWebView) {
        // The page may already have an address, so it is copied once instead of waiting for the
        // next change.
        PullNowFromWebView();
        page->UrlChanged.AddListener(this, &WebViewUrlBinder::OnPageUrlChanged);
    }
    if (navigateFromField && urlField) {
        urlField->onValueChanged.AddListener(this, &WebViewUrlBinder::OnFieldChanged);
    }
}

void WebViewUrlBinder::PullNowFromWebView() {
    if (!urlField || !_run.webView) return;
    WriteFieldSilently(PageUrl());
}

void WebViewUrlBinder::PushNowToWebView() {
    if (!urlField || !_run.webView) return;
    const std::string& typed = urlField->GetText();
    // Both switches are needed: with navigateFromField off, "example.com" is pushed exactly as
    // typed.
    std::string url = navigateFromField && normalizeUrlOnPush ? NormalizeUrl(typed) : typed;
    if (IsLoadable(url)) _run.webView->LoadUrl(url);
}

void WebViewUrlBinder::OnPageUrlChanged(const std::string& url) {
    // The error page (which reloads itself now and then) would replace what the parent typed or wanted.
    if (!urlField || PlatformRuleChain::IsBrowserPage(url)) return;
    WriteFieldSilently(url);
    if (urlField->IsActiveAndEnabled())
        urlField->SetCaretPosition(static_cast<int>(text::Utf8Length(urlField->GetText())));
}

void WebViewUrlBinder::OnFieldChanged(const std::string& value) {
    // Ignores the writes made by WriteFieldSilently, which would otherwise navigate to the address
    // just shown.
    if (_run.suppressFieldEvent || !_run.webView) return;
    // Each change cancels the pending wait, so with 0.6 s of quiet time, letters typed 0.2 s apart
    // lead to one navigation after the last.
    if (_run.debounceCo) StopRoutine(_run.debounceCo);
    _run.debounceCo = StartRoutine(NavigateAfterQuietTime(value));
}

// The value is taken as a copy because the routine runs on after the caller's reference may have
// ended.
Routine WebViewUrlBinder::NavigateAfterQuietTime(std::string value) {
    float remaining = navigateDebounceSeconds;
    // With 0.6 s and frames of 0.25 s, the remainder goes 0.35, 0.1, -0.15 and the wait ends on
    // the third frame. A zero or negative setting skips the wait.
    while (remaining > 0) {
        co_await NextFrame();
        remaining -= Time::unscaledDeltaTime;
    }
    if (!_run.webView) co_return;
    std::string url = normalizeUrlOnPush ? NormalizeUrl(value) : value;
    if (url != PageUrl() && IsLoadable(url)) _run.webView->LoadUrl(url);
}

void WebViewUrlBinder::WriteFieldSilently(const std::string& text) {
    _run.suppressFieldEvent = true;
    urlField->SetText(text);
    _run.suppressFieldEvent = false;
}

std::string WebViewUrlBinder::PageUrl() const { return _run.webView ? _run.webView->Url() : std::string(); }

bool WebViewUrlBinder::IsLoadable(const std::string& url) {
    if (text::IsBlank(url)) return false;
    if (url.size() <= MAX_TYPED_URL_BYTES) return true;
    Log::Warning("[WebViewUrlBinder] Adresse trop longue, non chargée (" + std::to_string(url.size()) +
                 " octets, au plus " + std::to_string(MAX_TYPED_URL_BYTES) + ").");
    return false;
}
