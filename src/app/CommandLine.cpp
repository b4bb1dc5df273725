// CommandLine: option parsing for the tavolin executable.
#include "app/CommandLine.h"

#include <charconv>

namespace {

// Turns the argument list into a CommandLineOptions, or stops at the first error with a French
// message for the user. Parse walks the list once, taking a following argument where an option
// needs a value, and hands numbers to ParseInt and window sizes to ParseSize, which calls ParseInt
// for each half. A number must fill its whole text: "12" passes, while "12a", " 12" and an empty
// text fail. Usage is separate from parsing and gives the help text.
bool ParseInt(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// Splits at the first 'x': "1280x720" gives 1280 and 720. "1280x720x2" fails because "720x2" isn't
// a whole number, "x720" because its first half is empty, and "0x720" because both sides must be
// above zero. The outputs may already be changed when it returns false, so a caller must drop them
// then.
bool ParseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0;
}

}  // namespace

// The window size quoted here repeats the defaults in CommandLineOptions; change both together.
std::string CommandLine::Usage() {
    return "Utilisation : tavolin [options]\n"
           "  --data-dir DIR       dossier des données persistantes\n"
           "  --assets DIR         dossier des données en lecture seule\n"
           "  --headless           sans fenêtre (tests, captures)\n"
           "  --frames N           quitter après N images\n"
           "  --screenshot FICHIER écrire la dernière image en PNG\n"
           "  --size LxH           taille de la fenêtre (1280x720 par défaut)\n"
           "  --fullscreen         plein écran\n"
           "  --scene NOM          scène de départ\n"
           "  --browser CHEMIN     navigateur de la vue web (chromium par défaut)\n"
           "  --content-server URL serveur de contenu (dossier parent de /TavolinContent/)\n"
           "  --export FICHIER     écrire mes chaînes (liste, cœurs, masques, images) dans FICHIER\n"
           "  --import FICHIER     ajouter les chaînes de FICHIER à ma liste\n"
           "  --parallel-downloads N  images téléchargées en même temps (6 par défaut)\n"
           "  --verbose            journal détaillé\n"
           "  --help               cette aide\n";
}

std::optional<CommandLineOptions> CommandLine::Parse(const std::vector<std::string>& arguments,
                                                     std::string& error) {
    CommandLineOptions options;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Moves i onto the value, so the loop's own increment then steps past it. With no argument
        // left it sets the error itself, and callers just return.
        auto value = [&]() -> const std::string* {
            if (i + 1 >= arguments.size()) {
                error = "l'option " + argument + " attend une valeur";
                return nullptr;
            }
            return &arguments[++i];
        };
        if (argument == "--headless") {
            options.headless = true;
        } else if (argument == "--fullscreen") {
            options.fullscreen = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (argument == "--help" || argument == "-h") {
            // Parsing goes on after this, so a later bad argument still gives an error instead of
            // the options.
            options.showHelp = true;
        } else if (argument == "--data-dir" || argument == "--assets" || argument == "--screenshot" ||
                   argument == "--scene" || argument == "--browser" || argument == "--content-server" ||
                   argument == "--export" || argument == "--import") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            if (argument == "--data-dir") options.dataDir = *text;
            if (argument == "--assets") options.assetsDir = *text;
            if (argument == "--screenshot") options.screenshotPath = *text;
            if (argument == "--scene") options.sceneName = *text;
            if (argument == "--browser") options.browserPath = *text;
            if (argument == "--content-server") options.contentServerUrl = *text;
            if (argument == "--export") options.exportFile = *text;
            if (argument == "--import") options.importFile = *text;
        } else if (argument == "--frames") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            // The field's default of -1 means no limit, but it can't be typed: values below 1 are
            // refused, as are numbers too large for an int.
            if (!ParseInt(*text, options.frames) || options.frames < 1) {
                error = "--frames attend un nombre entier positif, pas « " + *text + " »";
                return std::nullopt;
            }
        } else if (argument == "--parallel-downloads") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            if (!ParseInt(*text, options.parallelDownloads) || options.parallelDownloads < 1) {
                error = "--parallel-downloads attend un nombre entier positif, pas « " + *text + " »";
                return std::nullopt;
            }
        } else if (argument == "--size") {
            const std::string* text = value();
            if (!text) return std::nullopt;
            if (!ParseSize(*text, options.width, options.height)) {
                error = "--size attend LARGEURxHAUTEUR, par exemple 1280x720, pas « " + *text + " »";
                return std::nullopt;
            }
        } else {
            error = "option inconnue : " + argument;
            return std::nullopt;
        }
    }
    // Checked after the loop so that the order of the two options doesn't matter. RunListTransfer
    // handles one transfer per run and would ignore the import if both were set.
    if (!options.exportFile.empty() && !options.importFile.empty()) {
        error = "--export et --import ne vont pas ensemble";
        return std::nullopt;
    }
    return options;
}
