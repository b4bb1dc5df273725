// PhonePageAssets: the phone page's files — the pairing page, the control page, their script and style —
// all served by the app itself (no outside resource, no inline script or style, so the strict
// Content-Security-Policy holds).
#pragma once

namespace PhonePageAssets {

extern const char* const PAIRING_HTML;
extern const char* const PAIRING_JS;
extern const char* const CONTROL_HTML;
extern const char* const CONTROL_JS;
extern const char* const STYLE_CSS;

}  // namespace PhonePageAssets
