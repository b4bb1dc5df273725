// CommandLine: option parsing for the tavolin executable with getopt_long, in the GNU conventions:
// options anywhere, "--name=value" or "--name value", unambiguous prefixes of long names, short
// forms, and "--" ending the options.
#include "app/CommandLine.h"

#include <getopt.h>

#include <charconv>
#include <mutex>

namespace {

// The whole text must be one number: "12x" stops at the x and fails, as do an empty text, a
// leading space or plus sign, and a number too large for int. A failure can still have written
// value, as 12 here.
bool ParseInt(const std::string& text, int& value) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

bool ParseSize(const std::string& text, int& width, int& height) {
    // Splits at the first x, so "1280x720" gives 1280 and 720, while "1280x720x2" fails because
    // "720x2" is not a number.
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    return ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) && width > 0 &&
           height > 0;
}

// Matches exact lower-case names; the empty result is what Apply turns into an error message.
std::optional<eng::LogLevel> ParseLogLevel(const std::string& text) {
    if (text == "debug") return eng::LogLevel::Debug;
    if (text == "info") return eng::LogLevel::Info;
    if (text == "warning") return eng::LogLevel::Warning;
    if (text == "error") return eng::LogLevel::Error;
    return std::nullopt;
}

// Codes of the long options that have no short form.
enum LongOnly {
    // Starts above any character code, so these values can't collide with 'v', 'h', 'V' or with
    // the '?' and ':' that getopt_long returns for errors.
    DATA_DIR = 256,
    ASSETS,
    HEADLESS,
    FRAMES,
    SCREENSHOT,
    SIZE,
    FULLSCREEN,
    SCENE,
    BROWSER,
    CONTENT_SERVER,
    EXPORT,
    IMPORT,
    PARALLEL_DOWNLOADS,
    LOG_LEVEL,
};

// A null flag pointer makes getopt_long return the row's last value as its code, and the all-zero
// row ends the table. An option with a value also needs a case in Apply, whose default accepts the
// code and drops the value.
const option LONG_OPTIONS[] = {
    {"data-dir", required_argument, nullptr, DATA_DIR},
    {"assets", required_argument, nullptr, ASSETS},
    {"headless", no_argument, nullptr, HEADLESS},
    {"frames", required_argument, nullptr, FRAMES},
    {"screenshot", required_argument, nullptr, SCREENSHOT},
    {"size", required_argument, nullptr, SIZE},
    {"fullscreen", no_argument, nullptr, FULLSCREEN},
    {"scene", required_argument, nullptr, SCENE},
    {"browser", required_argument, nullptr, BROWSER},
    {"content-server", required_argument, nullptr, CONTENT_SERVER},
    {"export", required_argument, nullptr, EXPORT},
    {"import", required_argument, nullptr, IMPORT},
    {"parallel-downloads", required_argument, nullptr, PARALLEL_DOWNLOADS},
    {"log-level", required_argument, nullptr, LOG_LEVEL},
    {"verbose", no_argument, nullptr, 'v'},
    {"help", no_argument, nullptr, 'h'},
    {"version", no_argument, nullptr, 'V'},
    {nullptr, 0, nullptr, 0},
};

// The option as the user wrote it, for messages: "--frames" for both "--frames 3" and "--frames=3".
std::string Written(const char* argument) {
    std::string text = argument;
    // Without an equals sign find gives npos, and substr then keeps the whole text.
    return text.substr(0, text.find('='));
}

// Reads one option's value into the options; false with `error` set when the value is wrong.
bool Apply(int code, const std::string& name, const std::string& value, CommandLineOptions& options,
           std::string& error) {
    // Returns false in every case so that it can close an || chain: it runs, and sets error, only
    // when the check on its left has failed.
    auto wrongNumber = [&](const char* what) {
        error = name + " attend " + what + ", pas « " + value + " »";
        return false;
    };
    switch (code) {
        case DATA_DIR: options.dataDir = value; return true;
        case ASSETS: options.assetsDir = value; return true;
        case SCREENSHOT: options.screenshotPath = value; return true;
        case SCENE: options.sceneName = value; return true;
        case BROWSER: options.browserPath = value; return true;
        case CONTENT_SERVER: options.contentServerUrl = value; return true;
        case EXPORT: options.exportFile = value; return true;
        case IMPORT: options.importFile = value; return true;
        case FRAMES:
            // The number is written into the options before its range is checked: "0" parses, then
            // is refused. That is harmless because Parse returns no options after an error.
            return (ParseInt(value, options.frames) && options.frames >= 1) ||
                   wrongNumber("un nombre entier positif");
        case PARALLEL_DOWNLOADS:
            return (ParseInt(value, options.parallelDownloads) && options.parallelDownloads >= 1) ||
                   wrongNumber("un nombre entier positif");
        case SIZE:
            return ParseSize(value, options.width, options.height) ||
                   wrongNumber("LARGEURxHAUTEUR, par exemple 1280x720,");
        case LOG_LEVEL: {
            auto level = ParseLogLevel(value);
            if (!level) return wrongNumber("debug, info, warning ou error");
            options.logLevel = *level;
            return true;
        }
        default: return true;
    }
}

}  // namespace

std::string CommandLine::Usage() {
    // The defaults quoted here, such as 1280x720 and 6 downloads, are plain text, so a changed
    // default must be changed here too.
    return "Utilisation : tavolin [OPTION]...\n"
           "Tavolin, les vidéos choisies par les parents pour leurs enfants.\n"
           "\n"
           "      --data-dir=DOSSIER    dossier des données persistantes\n"
           "                            ($XDG_DATA_HOME/tavolin par défaut)\n"
           "      --assets=DOSSIER      dossier des données en lecture seule (celui de\n"
           "                            l'installation par défaut)\n"
           "      --headless            sans fenêtre (tests, captures)\n"
           "      --frames=N            quitter après N images\n"
           "      --screenshot=FICHIER  écrire la dernière image en PNG\n"
           "      --size=LxH            taille de la fenêtre (1280x720 par défaut)\n"
           "      --fullscreen          plein écran\n"
           "      --scene=NOM           scène de départ\n"
           "      --browser=CHEMIN      navigateur de la vue web (chromium par défaut)\n"
           "      --content-server=URL  serveur de contenu (dossier parent de /TavolinContent/)\n"
           "      --export=FICHIER      écrire mes chaînes (liste, cœurs, masques, images)\n"
           "                            dans FICHIER\n"
           "      --import=FICHIER      ajouter les chaînes de FICHIER à ma liste\n"
           "      --parallel-downloads=N  images téléchargées en même temps (6 par défaut)\n"
           "  -v, --verbose             journal détaillé (comme --log-level=debug)\n"
           "      --log-level=NIVEAU    journal à partir de NIVEAU : debug, info (par défaut),\n"
           "                            warning ou error\n"
           "  -h, --help                afficher cette aide et quitter\n"
           "  -V, --version             afficher la version et quitter\n"
           "\n"
           "Le journal va sur la sortie d'erreur. Codes de sortie : 0 tout va bien,\n"
           "1 erreur au démarrage, 2 mauvaise utilisation.\n";
}

std::optional<CommandLineOptions> CommandLine::Parse(const std::vector<std::string>& arguments,
                                                     std::string& error) {
    // getopt_long keeps its state in globals: one parse at a time, started afresh (optind = 0).
    static std::mutex parsing;
    std::lock_guard lock(parsing);
    // A copy, because getopt_long takes writable strings and reorders the pointers it is given.
    std::vector<std::string> words = arguments;
    // getopt_long skips the first word as the program's name; without this one the user's first
    // option would be lost.
    words.insert(words.begin(), "tavolin");
    std::vector<char*> argv;
    // Pointers are taken only once words is complete, since a later insertion could move the
    // strings they point to.
    for (auto& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int argc = static_cast<int>(words.size());

    CommandLineOptions options;
    optind = 0;
    // Silences getopt_long's own messages; errors go back to the caller through error.
    opterr = 0;
    for (;;) {
        // The leading colon in the short options makes a missing value return ':' instead of '?',
        // so the two errors get different messages.
        const int code = getopt_long(argc, argv.data(), ":vhV", LONG_OPTIONS, nullptr);
        if (code == -1) break;
        // optind is already past what was read, so this is the option itself for "--frames=3" but
        // its value for "--frames 3".
        const std::string written = Written(argv[optind - 1]);
        if (code == '?') {
            error = "option inconnue : " + (optopt ? "-" + std::string(1, static_cast<char>(optopt)) : written);
            return std::nullopt;
        }
        if (code == ':') {
            error = "l'option " + written + " attend une valeur";
            return std::nullopt;
        }
        // Words apply in order, so the last one wins: "-v --log-level=error" ends at error, the
        // reverse order at debug.
        if (code == 'v') options.logLevel = eng::LogLevel::Debug;
        // Only noted here: parsing goes on, and a mistake later on the line still returns an
        // error.
        if (code == 'h') options.showHelp = true;
        if (code == 'V') options.showVersion = true;
        if (code == HEADLESS) options.headless = true;
        if (code == FULLSCREEN) options.fullscreen = true;
        if (!optarg) continue;
        // "--data-dir --headless": the next word is an option, not the folder the user forgot.
        const bool separateWord = optarg == argv[optind - 1];
        // A lone "-" passes as a value. "--frames -5" stops here, while "--frames=-5" goes on to
        // Apply and fails its range check, so a value that starts with a dash must be joined with
        // an equals sign.
        if (separateWord && optarg[0] == '-' && optarg[1] != '\0') {
            error = "l'option " + Written(argv[optind - 2]) + " attend une valeur, pas l'option « " +
                    std::string(optarg) + " »";
            return std::nullopt;
        }
        // With a separate value the option's name is one word further back.
        const std::string name = separateWord ? Written(argv[optind - 2]) : written;
        if (!Apply(code, name, optarg, options, error)) return std::nullopt;
    }
    // getopt_long moves words that are not options to the end, so optind now points at the first
    // of them, including any that followed "--".
    if (optind < argc) {
        error = "argument inattendu : « " + std::string(argv[optind]) + " »";
        return std::nullopt;
    }
    // Checked after the loop so that the order of the two doesn't matter; an empty file name
    // counts as not given.
    if (!options.exportFile.empty() && !options.importFile.empty()) {
        error = "--export et --import ne vont pas ensemble";
        return std::nullopt;
    }
    return options;
}

// The version is joined to the text at compile time, so TAVOLIN_VERSION must be a string literal.
std::string CommandLine::VersionText() { return "tavolin " TAVOLIN_VERSION "\n"; }
