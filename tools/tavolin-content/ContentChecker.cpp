// ContentChecker: blocking fetches through the app's WebRequest, the sync's manifest reader, the
// catalogue's list reader, the shared content rules and the image decoder.
#include "ContentChecker.h"

#include <chrono>
#include <ctime>
#include <iomanip>
#include <span>

#include "ContentRules.h"
#include "catalogue/ChannelsDb.h"
#include "engine/core/Text.h"
#include "engine/render/Texture2D.h"
#include "platform/crypto/Crypto.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestPump.h"
#include "remote/AppVersionFile.h"
#include "remote/BootstrapUpdater.h"
#include "remote/RemoteManifest.h"

namespace {

constexpr const char* MANIFEST_FILE = "BaseContent.json";
constexpr const char* FULL_DOWNLOAD_EACH_START = "l'application relira toute la liste à chaque démarrage";

std::string ManifestAddress(std::string address) {
    if (address.ends_with(".json")) return address;
    while (address.ends_with('/')) address.pop_back();
    if (!address.ends_with("/TavolinContent")) address += "/TavolinContent";
    return address + "/" + MANIFEST_FILE;
}

// Keeps the slash, so a file name can be appended directly. Without any slash, rfind gives npos,
// npos + 1 wraps to 0 and the result is empty.
std::string UpToLastSlash(const std::string& url) { return url.substr(0, url.rfind('/') + 1); }

std::string UtcText(std::chrono::sys_seconds time) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(time);
    std::tm utc{};
    // gmtime_r fills the caller's own tm and applies no local time zone, which the "UTC" in the
    // format relies on.
    gmtime_r(&seconds, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
    return text;
}

}  // namespace

// _folderUrl is computed from _manifestUrl, so _manifestUrl must stay declared before it in the
// class: members are initialised in declaration order, whatever the order of this list.
ContentChecker::ContentChecker(std::string address, double timeoutSeconds, bool quiet)
    : _manifestUrl(ManifestAddress(std::move(address))),
      _folderUrl(UpToLastSlash(_manifestUrl)),
      _timeoutSeconds(timeoutSeconds),
      _quiet(quiet) {}

// Blocks until the request ends or the limit passes. Failures come back in the result's ok, status
// and error fields, for the caller to turn into a row. An empty header name in `condition` means
// an unconditional request.
ContentChecker::Fetched ContentChecker::Fetch(const std::string& url, const Header& condition) const {
    auto request = plat::WebRequest::Get(url);
    request->SetTimeout(_timeoutSeconds);
    if (!condition.first.empty()) request->SetRequestHeader(condition.first, condition.second);
    request->Send();
    // One second more than the request's own timeout, so that the request can normally report its
    // time-out itself: 20 s gives a limit of 21000 ms.
    auto limit = std::chrono::milliseconds(static_cast<long>(_timeoutSeconds * 1000) + 1000);
    Fetched fetched;
    // On this path status keeps its default of 0, which CheckHttpCaching reads as no answer at
    // all.
    if (!plat::WebRequestPump::Instance().RunUntilDone(*request, limit)) {
        fetched.error = "délai dépassé";
        return fetched;
    }
    fetched = {.ok = request->Result() == plat::WebRequestResult::Success,
                    .notFound = request->IsNotFound(),
                    .status = request->ResponseCode(),
                    .body = request->Text(),
                    .error = request->Error(),
                    .etag = request->GetResponseHeader("ETag"),
                    .lastModified = request->GetResponseHeader("Last-Modified")};
    return fetched;
}

void ContentChecker::Row(std::ostream& out, bool ok, const std::string& name, size_t bytes,
                         const std::string& detail) {
    // Counting comes before the quiet test, so hidden rows still enter the total and the verdict
    // is the same in both modes.
    ++_rows;
    if (!ok) ++_faults;
    if (ok && _quiet) return;
    out << (ok ? "OK    " : "KO    ") << std::left << std::setw(32) << name << std::right << std::setw(10)
        << bytes << "  " << detail << "\n";
}

// Runs the checks in order and derives the verdict from _faults, which Row alone raises. The
// counters start with the object and run through its whole life, so one checker serves one check.
// The version file and the translations are examined even when the manifest fails.
bool ContentChecker::Check(std::ostream& out) {
    if (!_quiet) {
        out << "Vérification de " << _manifestUrl << "\n";
        out << "ÉTAT  " << std::left << std::setw(32) << "FICHIER" << std::right << std::setw(10) << "OCTETS"
            << "  DÉTAIL\n";
    }
    Fetched manifest = Fetch(_manifestUrl);
    if (!manifest.ok) {
        Row(out, false, MANIFEST_FILE, 0, "lecture impossible : " + manifest.error);
    } else if (CheckManifest(out, manifest.body)) {
        // Both calls need a manifest that CheckManifest accepted: CheckImages dereferences its
        // parse result without testing it.
        CheckFreshness(out, manifest);
        CheckImages(out, manifest.body);
    }
    CheckVersionFile(out);
    CheckTranslations(out);
    if (_faults > 0)
        out << _faults << " défaut" << (_faults > 1 ? "s" : "") << " sur " << _rows << " fichiers.\n";
    else if (!_quiet)
        out << "Aucun défaut (" << _rows << " fichiers vérifiés).\n";
    return _faults == 0;
}

// Puts the same text through two readers, the sync's manifest parser and then the catalogue's list
// conversion, since passing one does not imply passing the other. Returns false only when one of
// them refuses the text; faults of single channels leave the result true, so the images are still
// checked.
bool ContentChecker::CheckManifest(std::ostream& out, const std::string& text) {
    std::string error;
    auto parsed = RemoteManifest::Parse(text, error);
    if (!parsed) {
        Row(out, false, MANIFEST_FILE, text.size(), "manifest invalide : " + error);
        return false;
    }
    // Invalid JSON and fields of the wrong type surface as exceptions here and become one fault
    // row instead of ending the run.
    try {
        auto list = nlohmann::ordered_json::parse(content_rules::WithoutBom(text));
        // The conversion to ChannelsDb goes through plain nlohmann::json, hence the dump and
        // second parse; the ordered list is kept for CheckChannels, whose rules take ordered_json.
        auto db = nlohmann::json::parse(list.dump()).get<ChannelsDb>();
        Row(out, true, MANIFEST_FILE, text.size(),
            "version " + std::to_string(parsed->version) + ", " + std::to_string(db.channels.size()) +
                " chaînes");
        // When "channels" is missing, operator[] inserts a null, which CheckChannels leaves aside
        // as not being an array.
        CheckChannels(out, list["channels"]);
        return true;
    } catch (const std::exception& failure) {
        Row(out, false, MANIFEST_FILE, text.size(),
            std::string("liste de chaînes invalide : ") + failure.what());
        return false;
    }
}

void ContentChecker::CheckChannels(std::ostream& out, const nlohmann::ordered_json& channels) {
    if (!channels.is_array()) return;
    // One set for the whole list, because an id can only be recognised as a duplicate against the
    // channels before it.
    content_rules::SeenIds ids;
    for (size_t i = 0; i < channels.size(); ++i) {
        // Only faulty channels get a row, with the first fault found in each, so sound channels do
        // not add to the number of files in the summary. The size is 0 because the row concerns an
        // entry, not a file.
        if (std::string fault = content_rules::ChannelFault(channels[i], ids); !fault.empty())
            Row(out, false, MANIFEST_FILE, 0, content_rules::Describe(i, channels[i]) + " : " + fault);
    }
}

void ContentChecker::CheckFreshness(std::ostream& out, const Fetched& manifest) {
    // The prefix "http" covers https as well. An address with neither prefix, such as file, gets
    // no freshness row.
    if (eng::text::StartsWith(_manifestUrl, "http", true)) CheckHttpCaching(out, manifest);
    if (eng::text::StartsWith(_manifestUrl, "ftp://", true)) CheckFtpDate(out);
}

// The app asks again with If-None-Match when it has an ETag, else with If-Modified-Since, and reads
// the list again only on an answer other than 304.
void ContentChecker::CheckHttpCaching(std::ostream& out, const Fetched& manifest) {
    const std::string name = std::string(MANIFEST_FILE) + " (cache)";
    Header condition;
    std::string validator;
    if (!manifest.etag.empty()) {
        condition = {"If-None-Match", manifest.etag};
        validator = "ETag " + manifest.etag;
    } else if (!manifest.lastModified.empty()) {
        condition = {"If-Modified-Since", manifest.lastModified};
        validator = "Last-Modified " + manifest.lastModified;
    } else {
        return Row(out, false, name, 0, std::string("ni ETag ni Last-Modified : ") + FULL_DOWNLOAD_EACH_START);
    }
    // Sends back the validator that came with the manifest a moment ago, so an unchanged manifest
    // should bring a 304 without a body.
    Fetched again = Fetch(_manifestUrl, condition);
    // The status decides here, not ok. 304 passes, 0 means that no HTTP answer came, and anything
    // else, such as 200 with the whole list, is a fault shown with the size received.
    if (again.status == 304) return Row(out, true, name, 0, validator + ", 304 à la requête conditionnelle");
    if (again.status == 0) return Row(out, false, name, 0, "requête conditionnelle impossible : " + again.error);
    Row(out, false, name, again.body.size(),
        validator + ", mais la requête conditionnelle reçoit " + std::to_string(again.status) + " : " +
            FULL_DOWNLOAD_EACH_START);
}

// Asks the server for the manifest's date alone, without downloading the file again. The time is
// read only once the pump says the request is done; a request that ends without a date gives the
// same fault as one that times out.
void ContentChecker::CheckFtpDate(std::ostream& out) {
    const std::string name = std::string(MANIFEST_FILE) + " (date)";
    auto request = plat::WebRequest::ModificationTimeOf(_manifestUrl);
    request->SetTimeout(_timeoutSeconds);
    request->Send();
    auto limit = std::chrono::milliseconds(static_cast<long>(_timeoutSeconds * 1000) + 1000);
    if (plat::WebRequestPump::Instance().RunUntilDone(*request, limit) && request->ModificationTimeUtc())
        return Row(out, true, name, 0, "date du serveur (MDTM) " + UtcText(*request->ModificationTimeUtc()));
    Row(out, false, name, 0, std::string("le serveur ne donne pas la date (MDTM) : ") + FULL_DOWNLOAD_EACH_START);
}

// Downloads each image the manifest names and gives it exactly one row. The text must already have
// passed CheckManifest, which parsed it with this same parser.
void ContentChecker::CheckImages(std::ostream& out, const std::string& text) {
    std::string error;
    auto manifest = RemoteManifest::Parse(text, error);
    const std::string base = BootstrapUpdater::ImageBaseFor(_manifestUrl, *manifest);
    for (const auto& image : BootstrapUpdater::CollectImages(*manifest)) {
        const std::string name = BootstrapUpdater::LocalRelFromSrc(image.src);
        Fetched fetched = Fetch(BootstrapUpdater::RemoteImageUrl(base, image.src));
        if (!fetched.ok) {
            Row(out, false, name, 0, "lecture impossible : " + fetched.error);
            continue;
        }
        const size_t size = fetched.body.size();
        std::string digest = plat::Sha256Hex(fetched.body);
        eng::Texture2D decoded;
        std::string decodeError;
        // The span borrows fetched.body, which therefore has to stay alive and unmoved until
        // Decode returns.
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(fetched.body.data()), size);
        // The first failing test names the fault, from the plainest to the most general. With 5000
        // bytes announced and 4096 received, the row speaks of the size, although the digest would
        // differ too. An announced size of 0 or less skips the size test and leaves the digest to
        // decide.
        if (image.sha256.empty())
            Row(out, false, name, size, "pas d'empreinte sha256 dans le manifest");
        else if (image.bytes > 0 && static_cast<size_t>(image.bytes) != size)
            Row(out, false, name, size, "taille différente : " + std::to_string(image.bytes) + " annoncés");
        else if (!eng::text::EqualsIgnoreCase(digest, image.sha256))
            Row(out, false, name, size, "empreinte différente : " + digest);
        else if (!plat::ImageCodec::Decode(bytes, decoded, &decodeError))
            Row(out, false, name, size, "image illisible : " + decodeError);
        else
            Row(out, true, name, size,
                std::to_string(decoded.Width()) + "×" + std::to_string(decoded.Height()));
    }
}

// Separates three outcomes: a body is returned without a row, because the caller still has to
// judge it; a file not found is a good row; any other failure is a fault. Callers just return on
// nullopt, so each optional file gets one row.
std::optional<std::string> ContentChecker::FetchOptional(std::ostream& out, const std::string& name) {
    Fetched fetched = Fetch(_folderUrl + name);
    if (fetched.ok) return std::move(fetched.body);
    if (fetched.notFound)
        Row(out, true, name, 0, "absent (facultatif)");
    else
        Row(out, false, name, 0, "lecture impossible : " + fetched.error);
    return std::nullopt;
}

void ContentChecker::CheckVersionFile(std::ostream& out) {
    const std::string name = "AppVersion.txt";
    auto text = FetchOptional(out, name);
    if (!text) return;
    if (std::string fault = content_rules::VersionFileFault(*text); !fault.empty())
        return Row(out, false, name, text->size(), fault);
    // Reached only after VersionFileFault has accepted the text, so the version printed is above
    // 0.
    auto published = AppVersionFile::ParseRemote(AppVersionFile::StripBomAndNormalize(*text));
    Row(out, true, name, text->size(), "version " + std::to_string(published.version));
}

void ContentChecker::CheckTranslations(std::ostream& out) {
    const std::string name = "tavolin_translate.json";
    auto text = FetchOptional(out, name);
    if (!text) return;
    if (std::string fault = content_rules::TranslationsFault(*text); !fault.empty())
        return Row(out, false, name, text->size(), fault);
    // This parse would throw on bad JSON, but TranslationsFault has just parsed the same text and
    // found an "entries" object in it, whose keys are counted below.
    auto table = nlohmann::json::parse(content_rules::WithoutBom(*text));
    Row(out, true, name, text->size(), std::to_string(table["entries"].size()) + " textes");
}
