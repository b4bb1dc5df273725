// ContentChecker: blocking fetches through the app's WebRequest, the sync's manifest reader, the
// catalogue's list reader and the image decoder.
#include "ContentChecker.h"

#include <chrono>
#include <iomanip>
#include <span>

#include <nlohmann/json.hpp>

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

// Downloads a published content folder piece by piece and prints a table row for each piece it
// checks. Check drives the run: the manifest first, the images it names only if it passed, then
// the version file and the translations, which are read even when the manifest failed. The
// downloads go through Fetch and the verdicts through Row, whose counters decide the summary and
// the result. Those counters start with the object and Check does not reset them.
constexpr const char* MANIFEST_FILE = "BaseContent.json";

// Trailing slashes go first so that the folder test sees the last word: "srv//" gives
// "srv/TavolinContent/BaseContent.json", and "srv/TavolinContent/" does not get the folder twice.
std::string ManifestAddress(std::string address) {
    if (address.ends_with(".json")) return address;
    while (address.ends_with('/')) address.pop_back();
    // The slash inside the tested ending matters: "srv/MyTavolinContent" is a different folder and
    // still gets "/TavolinContent" added.
    if (!address.ends_with("/TavolinContent")) address += "/TavolinContent";
    return address + "/" + MANIFEST_FILE;
}

// Keeps the slash: "srv/a/b.json" gives "srv/a/". Without any slash, npos + 1 wraps to 0 and the
// result is empty.
std::string UpToLastSlash(const std::string& url) { return url.substr(0, url.rfind('/') + 1); }

}  // namespace

// _folderUrl is cut from _manifestUrl, which works because members are initialised in the order
// the class declares them; keep _manifestUrl first there.
ContentChecker::ContentChecker(std::string address, double timeoutSeconds)
    : _manifestUrl(ManifestAddress(std::move(address))),
      _folderUrl(UpToLastSlash(_manifestUrl)),
      _timeoutSeconds(timeoutSeconds) {}

ContentChecker::Fetched ContentChecker::Fetch(const std::string& url) const {
    auto request = plat::WebRequest::Get(url);
    request->SetTimeout(_timeoutSeconds);
    request->Send();
    // The pump waits one second longer than the request's own timeout, so a slow request can
    // normally end with its own error first; 20 s gives a limit of 21000 ms.
    auto limit = std::chrono::milliseconds(static_cast<long>(_timeoutSeconds * 1000) + 1000);
    if (!plat::WebRequestPump::Instance().RunUntilDone(*request, limit)) return {false, "", "délai dépassé"};
    if (request->Result() != plat::WebRequestResult::Success) return {false, "", request->Error()};
    return {true, request->Text(), ""};
}

void ContentChecker::Row(std::ostream& out, bool ok, const std::string& name, size_t bytes,
                         const std::string& detail) {
    // Each row counts as one checked file, so a check must print exactly one row per file,
    // whatever path it takes.
    ++_rows;
    if (!ok) ++_faults;
    out << (ok ? "OK    " : "KO    ") << std::left << std::setw(32) << name << std::right << std::setw(10)
        << bytes << "  " << detail << "\n";
}

bool ContentChecker::Check(std::ostream& out) {
    out << "Vérification de " << _manifestUrl << "\n";
    // The widths 32 and 10 are the ones Row uses; change them together or the columns part.
    out << "ÉTAT  " << std::left << std::setw(32) << "FICHIER" << std::right << std::setw(10) << "OCTETS"
        << "  DÉTAIL\n";
    Fetched manifest = Fetch(_manifestUrl);
    if (!manifest.ok) {
        Row(out, false, MANIFEST_FILE, 0, "lecture impossible : " + manifest.error);
    } else if (CheckManifest(out, manifest.body)) {
        CheckImages(out, manifest.body);
    }
    CheckVersionFile(out);
    CheckTranslations(out);
    if (_faults == 0)
        out << "Aucun défaut (" << _rows << " fichiers vérifiés).\n";
    else
        out << _faults << " défaut" << (_faults > 1 ? "s" : "") << " sur " << _rows << " fichiers.\n";
    return _faults == 0;
}

bool ContentChecker::CheckManifest(std::ostream& out, const std::string& text) {
    std::string error;
    auto parsed = RemoteManifest::Parse(text, error);
    if (!parsed) {
        Row(out, false, MANIFEST_FILE, text.size(), "manifest invalide : " + error);
        return false;
    }
    try {
        // The sync's reader has accepted the text by now; the catalogue's reader must accept it
        // too. The three-byte UTF-8 mark is cut off before parsing, and an exception from the
        // parse or the conversion becomes a fault row.
        auto db =
            nlohmann::json::parse(text.starts_with("\xEF\xBB\xBF") ? text.substr(3) : text).get<ChannelsDb>();
        Row(out, true, MANIFEST_FILE, text.size(),
            "version " + std::to_string(parsed->version) + ", " + std::to_string(db.channels.size()) +
                " chaînes");
        return true;
    } catch (const std::exception& failure) {
        Row(out, false, MANIFEST_FILE, text.size(),
            std::string("liste de chaînes invalide : ") + failure.what());
        return false;
    }
}

// Needs a text that CheckManifest has accepted, since the parse result is dereferenced without a
// test.
void ContentChecker::CheckImages(std::ostream& out, const std::string& text) {
    std::string error;
    auto manifest = RemoteManifest::Parse(text, error);
    const std::string base = BootstrapUpdater::ImageBaseFor(_manifestUrl, *manifest);
    for (const auto& image : BootstrapUpdater::CollectImages(*manifest)) {
        const std::string name = BootstrapUpdater::LocalRelFromSrc(image.src);
        Fetched fetched = Fetch(BootstrapUpdater::RemoteImageUrl(base, image.src));
        if (!fetched.ok) {
            Row(out, false, name, 0, "lecture impossible : " + fetched.error);
            // A failed download costs only its own row; the remaining images are still checked.
            continue;
        }
        const size_t size = fetched.body.size();
        std::string digest = plat::Sha256Hex(fetched.body);
        eng::Texture2D decoded;
        std::string decodeError;
        auto bytes = std::span(reinterpret_cast<const std::uint8_t*>(fetched.body.data()), size);
        // The first test that fails decides the row. A missing digest is a fault, but an announced
        // size of zero or less counts as not given and is skipped. The size is compared only after
        // the digest matched, so a difference there points at the announced number. Decoding comes
        // last and supplies the dimensions for the OK row.
        if (image.sha256.empty())
            Row(out, false, name, size, "pas d'empreinte sha256 dans le manifest");
        else if (!eng::text::EqualsIgnoreCase(digest, image.sha256))
            Row(out, false, name, size, "empreinte différente : " + digest);
        else if (image.bytes > 0 && static_cast<size_t>(image.bytes) != size)
            Row(out, false, name, size, "taille différente : " + std::to_string(image.bytes) + " annoncés");
        else if (!plat::ImageCodec::Decode(bytes, decoded, &decodeError))
            Row(out, false, name, size, "image illisible : " + decodeError);
        else
            Row(out, true, name, size,
                std::to_string(decoded.Width()) + "×" + std::to_string(decoded.Height()));
    }
}

void ContentChecker::CheckVersionFile(std::ostream& out) {
    Fetched fetched = Fetch(_folderUrl + "AppVersion.txt");
    if (!fetched.ok) return Row(out, false, "AppVersion.txt", 0, "lecture impossible : " + fetched.error);
    auto published = AppVersionFile::ParseRemote(AppVersionFile::StripBomAndNormalize(fetched.body));
    if (published.version <= 0)
        return Row(out, false, "AppVersion.txt", fetched.body.size(), "aucun numéro de version");
    Row(out, true, "AppVersion.txt", fetched.body.size(), "version " + std::to_string(published.version));
}

void ContentChecker::CheckTranslations(std::ostream& out) {
    const std::string name = "tavolin_translate.json";
    Fetched fetched = Fetch(_folderUrl + name);
    if (!fetched.ok) return Row(out, false, name, 0, "lecture impossible : " + fetched.error);
    // With exceptions turned off, bad JSON comes back as a discarded value, which the next test
    // catches.
    auto table = nlohmann::json::parse(fetched.body, nullptr, false);
    // The order matters: contains must be true before the [] lookup, because [] on a non-const
    // object would insert a missing key.
    if (table.is_discarded() || !table.is_object() || !table.contains("entries") ||
        !table["entries"].is_object())
        return Row(out, false, name, fetched.body.size(), "il faut un objet JSON avec un objet « entries »");
    Row(out, true, name, fetched.body.size(), std::to_string(table["entries"].size()) + " textes");
}
