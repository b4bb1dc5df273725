// tavolin-content: the maker's tool — publishes a source folder as the content the app syncs, and
// checks a published content server before a release.
#include <getopt.h>

#include <cstdlib>
#include <iostream>
#include <string>

#include "ContentChecker.h"
#include "ContentPublisher.h"
#include "engine/core/Log.h"

namespace {

// Kept apart from EXIT_FAILURE, so a script can tell a wrong command line from a fault found in
// the content.
constexpr int EXIT_USAGE = 2;
// The help text below states this value in words, so the two have to change together.
constexpr double DEFAULT_TIMEOUT_SECONDS = 20;

const char* const USAGE = R"(Utilisation : tavolin-content COMMANDE [OPTION]... ARGUMENTS

Commandes :
  publish SOURCE SORTIE   publie le dossier SOURCE dans SORTIE/TavolinContent/
  check ADRESSE           vérifie un serveur de contenu publié (http, https, ftp, file)

Le dossier SOURCE contient :
  channels.json           la liste des chaînes, au format de l'application
  images/                 les images que les chaînes nomment (PNG ou JPEG)
  AppVersion.txt          facultatif : le fichier de version de l'application
  tavolin_translate.json  facultatif : la table des traductions

publish vérifie chaque chaîne selon les règles du catalogue et n'écrit rien en cas d'erreur.
Il compare ensuite avec la publication déjà dans SORTIE et affiche chaque fichier ajouté,
modifié ou supprimé. Sans changement, il n'écrit rien et la version reste ; sinon la version
monte de un, seuls les fichiers ajoutés ou modifiés sont remplacés, d'un bloc, les images
d'abord et le manifest en dernier, puis les fichiers que la source n'a plus (les images
qu'aucune chaîne n'utilise) sont supprimés.

check lit ADRESSE/TavolinContent/BaseContent.json (ou ADRESSE elle-même si elle finit par
.json) comme le fait l'application, puis chaque image, le fichier de version et les
traductions (absents, ils ne sont pas un défaut) ; en http(s) il vérifie que le serveur
donne ETag ou Last-Modified et répond 304 à une requête conditionnelle, en ftp qu'il donne
la date du manifest. Il affiche un tableau et sort en erreur au moindre défaut.

Options :
  -n, --dry-run           publish : affiche ce qui changerait et n'écrit rien
  -k, --keep-unused       publish : garde les fichiers que la source n'a plus, et les liste
  -t, --timeout=SECONDES  délai de chaque lecture pour check (20 par défaut)
  -q, --quiet             n'affiche que les erreurs et les défauts
  -h, --help              affiche cette aide et quitte

Codes de sortie : 0 tout va bien, 1 défaut ou erreur, 2 mauvaise utilisation.
)";

// Returns the exit code so that main can report and leave in one statement; ReadOptions ignores it
// and returns false instead.
int UsageError(const std::string& message) {
    std::cerr << "tavolin-content : " << message << "\n"
              << "Essayez « tavolin-content --help » pour plus d'informations.\n";
    return EXIT_USAGE;
}

// Holds the options of both commands, because they are read before the command is known. An option
// of the other command is accepted and has no effect.
struct Options {
    ContentPublisher::Options publish;
    double timeoutSeconds = DEFAULT_TIMEOUT_SECONDS;
    bool quiet = false;
    bool help = false;
};

// Reads the options anywhere on the line (GNU style); returns false on a bad one (already reported).
bool ReadOptions(int argc, char** argv, Options& options) {
    // Each long name maps to its short letter, so one switch handles both forms. The entry of
    // zeros marks the end of the table for getopt_long.
    static const option longOptions[] = {{"dry-run", no_argument, nullptr, 'n'},
                                         {"keep-unused", no_argument, nullptr, 'k'},
                                         {"timeout", required_argument, nullptr, 't'},
                                         {"quiet", no_argument, nullptr, 'q'},
                                         {"help", no_argument, nullptr, 'h'},
                                         {nullptr, 0, nullptr, 0}};
    // Silences getopt's own messages, since the errors are reported here in French. The leading
    // ':' in the option string makes a missing value return ':' instead of '?', which gives it its
    // own message.
    opterr = 0;
    for (;;) {
        int code = getopt_long(argc, argv, ":nkt:qh", longOptions, nullptr);
        // At the end, GNU getopt has moved the operands behind the options and optind points to
        // the first of them, which main relies on.
        if (code == -1) return true;
        switch (code) {
            case 't': {
                char* end = nullptr;
                options.timeoutSeconds = std::strtod(optarg, &end);
                // The whole value must be a number above zero: "2.5" passes, while "abc" stops at
                // its first character, "20s" leaves a rest, and "0" is refused.
                if (end == optarg || *end != '\0' || options.timeoutSeconds <= 0) {
                    UsageError(std::string("délai invalide : « ") + optarg + " »");
                    return false;
                }
                break;
            }
            case 'n':
                options.publish.dryRun = true;
                break;
            case 'k':
                options.publish.keepUnused = true;
                break;
            case 'q':
                options.quiet = true;
                break;
            case 'h':
                options.help = true;
                break;
            case ':':
                // optind has already moved past the option, so the word before it is the one to
                // quote.
                UsageError(std::string("l'option « ") + argv[optind - 1] + " » demande une valeur");
                return false;
            default:
                UsageError(std::string("option inconnue : « ") + argv[optind - 1] + " »");
                return false;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    if (!ReadOptions(argc, argv, options)) return EXIT_USAGE;
    // Tested before the operands are looked at, so --help works without a command. The text goes
    // to standard output because it was asked for.
    if (options.help) {
        std::cout << USAGE;
        return EXIT_SUCCESS;
    }
    // Keeps the engine's log off standard error, where this tool writes its own messages.
    eng::Log::SetStderrEnabled(false);
    // The command itself is counted, so publish with its two folders makes 3 and check with its
    // address makes 2.
    const int operands = argc - optind;
    const std::string command = operands > 0 ? argv[optind] : "";
    if (command == "publish") {
        if (operands != 3) return UsageError("publish demande SOURCE et SORTIE");
        // A stream without a buffer discards what is written to it. Under --quiet it takes the
        // report, while errors still reach std::cerr.
        std::ostream null(nullptr);
        ContentPublisher publisher(argv[optind + 1], argv[optind + 2], options.publish);
        return publisher.Publish(options.quiet ? null : std::cout, std::cerr) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    if (command == "check") {
        if (operands != 2) return UsageError("check demande une ADRESSE");
        ContentChecker checker(argv[optind + 1], options.timeoutSeconds, options.quiet);
        // Always gets std::cout, since the checker applies quiet itself and must still print the
        // faults.
        return checker.Check(std::cout) ? EXIT_SUCCESS : EXIT_FAILURE;
    }
    return UsageError(command.empty() ? "commande manquante" : "commande inconnue : « " + command + " »");
}
