// Device: what the app asks of the machine it runs on — platform, language, clipboard, browser, quit,
// vibration.
#pragma once

#include <string>
#include <string_view>

namespace plat {

enum class PlatformId { Linux, Android, IOS, Windows, MacOS, Other };

// A language by its English name ("French") and its two-letter ISO 639-1 code ("fr").
struct SystemLanguage {
    std::string name;
    std::string code;
    bool operator==(const SystemLanguage&) const = default;
};

class Device {
public:
    // Android when the current AndroidSystem is an Android device (the simulated one in tests),
    // otherwise the platform the program was built for.
    static PlatformId Platform();

    // The user's language from LC_ALL, else LC_MESSAGES, else LANG (the first one set and not empty).
    static SystemLanguage Language();
    // The language of a locale name such as "fr_FR.UTF-8", "de-AT" or "pt"; English for "C", "POSIX",
    // an empty name or a language this table does not know.
    static SystemLanguage LanguageOfLocale(std::string_view locale);

    // The system clipboard while SDL's video is up, otherwise a value kept in this process.
    static std::string GetClipboard();
    static void SetClipboard(const std::string& text);

    // Hands the URL to the system browser through xdg-open, as one argument, without a shell.
    // False when the URL is empty, looks like an option (leading '-'), or the program cannot start.
    static bool OpenUrl(const std::string& url);

    // A request to leave the app, read by the frame loop.
    static void RequestQuit();
    static bool IsQuitRequested();
    static void ClearQuitRequest();

    // The desktop's kiosk ("pinning" on Linux), carried out by the window: full screen, the keyboard
    // grabbed (under Wayland the compositor's shortcuts inhibited too), focus taken back when lost,
    // and close requests (the window's close button, Alt+F4) ignored, until unlocked. A quit the app
    // asks for itself (RequestQuit) and SIGTERM still end it.
    static void SetKioskLock(bool locked);
    static bool IsKioskLocked();

    // A short vibration on an Android device; nothing elsewhere.
    static void Vibrate();
};

}  // namespace plat
