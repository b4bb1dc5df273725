// ContentRules: the catalogue's channel reader, the version file's parser and the translations'
// shape, applied the same way to a source folder and to a published one.
#include "ContentRules.h"

#include "catalogue/ChannelsDb.h"
#include "engine/core/Text.h"
#include "remote/AppVersionFile.h"

namespace content_rules {
namespace {

bool IsWebAddress(const std::string& url) {
    return url.starts_with("https://") || url.starts_with("http://");
}

}  // namespace

// The result points into the caller's text, which must outlive it. At most one mark is removed.
std::string_view WithoutBom(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    return text;
}

// Accepts an entry of any shape, because callers use it to name entries that may be the faulty
// ones; the id is added only when it is a string. The index counts from 0, the text from 1.
std::string Describe(size_t index, const Json& entry) {
    std::string text = "chaîne n° " + std::to_string(index + 1);
    if (entry.is_object() && entry.contains("id") && entry["id"].is_string())
        text += " (id « " + entry["id"].get<std::string>() + " »)";
    return text;
}

std::string ChannelFault(const Json& entry, SeenIds& seen) {
    if (!entry.is_object()) return "n'est pas un objet JSON";
    ChannelItem item;
    try {
        // ChannelItem is read from plain nlohmann::json, hence the dump and second parse. A field
        // of the wrong type throws and becomes the fault.
        item = nlohmann::json::parse(entry.dump()).get<ChannelItem>();
    } catch (const std::exception& failure) {
        return std::string("champ invalide : ") + failure.what();
    }
    if (item.id.empty()) return "« id » manquant";
    // emplace keeps the first spelling: after "Arte", the id "ARTE" finds the key "arte" taken and
    // the message quotes "Arte". The id is recorded even when a later test refuses the channel, so
    // its duplicates are still noticed.
    auto [first, isNew] = seen.emplace(eng::text::ToLowerInvariant(item.id), item.id);
    if (!isNew)
        return first->second == item.id
                   ? "« id » en double"
                   : "« id » en double : « " + first->second + " » ne diffère que par la casse";
    if (item.name.empty()) return "« name » manquant";
    if (!IsWebAddress(item.url)) return "« url » doit commencer par http:// ou https://";
    if (item.image.src.empty()) return "« image.src » manquant";
    return "";
}

std::string VersionFileFault(std::string_view text) {
    auto published = AppVersionFile::ParseRemote(AppVersionFile::StripBomAndNormalize(text));
    return published.version > 0 ? "" : "aucun numéro de version (un entier positif) trouvé";
}

std::string TranslationsFault(std::string_view text) {
    // With exceptions off, bad JSON gives a discarded value, which the next test refuses together
    // with the wrong shapes.
    auto table = nlohmann::json::parse(WithoutBom(text), nullptr, false);
    if (table.is_discarded() || !table.is_object() || !table.contains("entries") ||
        !table["entries"].is_object())
        return "il faut un objet JSON avec un objet « entries »";
    return "";
}

}  // namespace content_rules
