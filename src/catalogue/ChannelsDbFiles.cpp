// ChannelsDbFiles: the list files' decoding, cleaning, parsing and atomic writing.
#include "catalogue/ChannelsDbFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelsDbReader.h"
#include "catalogue/ChannelsDbUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "platform/files/Files.h"

namespace {

// Turns the bytes of a channel list file into records, and records back into a file. ReadDb loads
// the bytes and hands them to ParseDb; ParseDb and Accepts both decide through TryParse, which
// checks the size, cleans the text and passes it to ChannelsDbReader, so Accepts says yes to
// exactly the bytes ParseDb would read. They differ in reporting: ParseDb logs a refusal and
// returns a default list, Accepts puts the reason in a string. SaveDb goes the other way, from
// stamped records through ToJsonText to an atomic write. Nothing is kept between calls.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";
constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

bool IsContinuation(std::uint8_t byte) { return (byte & 0xC0) == 0x80; }

// The length of the UTF-8 sequence starting at `at` (shortest form, no surrogates, at most U+10FFFF),
// or 0 when none starts there.
size_t SequenceLength(std::span<const std::uint8_t> bytes, size_t at) {
    // The caller guarantees that `at` is inside the bytes; the length of the rest is checked
    // further down.
    const std::uint8_t lead = bytes[at];
    size_t length = 0;
    std::uint8_t secondLow = 0x80, secondHigh = 0xBF;
    // Leads 0x80 to 0xC1 fall through to 0: the first 64 are continuation bytes, and 0xC0 and 0xC1
    // could only start overlong forms, as C1 81 would for 'A'.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The shortest three-byte form starts at U+0800, which is E0 A0 80, so a lower second byte
        // is overlong.
        if (lead == 0xE0) secondLow = 0xA0;
        // ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xED) secondHigh = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // Four-byte forms start at U+10000, which is F0 90 80 80.
        if (lead == 0xF0) secondLow = 0x90;
        // The last code point, U+10FFFF, is F4 8F BF BF.
        if (lead == 0xF4) secondHigh = 0x8F;
    } else {
        return 0;
    }
    // The length test comes first so that a sequence cut off by the end of the input is refused
    // before its missing bytes are read.
    if (at + length > bytes.size() || bytes[at + 1] < secondLow || bytes[at + 1] > secondHigh) return 0;
    for (size_t k = 2; k < length; ++k)
        if (!IsContinuation(bytes[at + k])) return 0;
    return length;
}

// U+200B, U+200E, U+200F and U+FEFF, dropped from list files.
bool IsInvisible(std::span<const std::uint8_t> bytes, size_t at) {
    // Reads two bytes past `at` with no bounds check, so it may be called only where
    // SequenceLength returned 3.
    if (bytes[at] == 0xE2)
        return bytes[at + 1] == 0x80 &&
               (bytes[at + 2] == 0x8B || bytes[at + 2] == 0x8E || bytes[at + 2] == 0x8F);
    return bytes[at] == 0xEF && bytes[at + 1] == 0xBB && bytes[at + 2] == 0xBF;
}

// True when none of the eight bytes is a control character or above U+007F.
bool IsPlainAscii(std::uint64_t eight) {
    // With all bytes in 0x20 to 0x7F no subtraction borrows and the result is 0. A line feed gives
    // 0x0A - 0x20 = 0xEA, whose high bit is set; bytes above 0x7F are caught by `eight` itself. A
    // borrow can also mark the next byte, but only in a word that already fails. TAB, LF and CR
    // fail too and take the byte-by-byte path.
    constexpr std::uint64_t highBits = 0x8080808080808080ULL;
    constexpr std::uint64_t spaces = 0x2020202020202020ULL;
    // A byte below 0x20 borrows when 0x20 is subtracted, setting its high bit.
    return ((eight | (eight - spaces)) & highBits) == 0;
}

}  // namespace

bool ChannelsDbFiles::FileLooksNonEmpty(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    auto size = std::filesystem::file_size(path, error);
    // Two bytes hold no more than "{}", so such a file counts as empty; the content of a longer
    // one is not looked at.
    return !error && size > 2;
}

std::string ChannelsDbFiles::CleanText(std::span<const std::uint8_t> bytes) {
    const char* text = reinterpret_cast<const char*>(bytes.data());
    // Written in place through a pointer; the text only grows when U+FFFD (3 bytes) replaces a byte.
    std::string clean(bytes.size() + ChannelsDbReader::PADDING, '\0');
    // Invariant: from `out` there is always room for the unread input plus PADDING. Copying and
    // dropping keep it without a check, because they write no more than they consume.
    char* out = clean.data();
    // Keeps room for `more` bytes now and for the rest of the input after them.
    auto roomFor = [&](size_t more, size_t at) {
        const size_t used = static_cast<size_t>(out - clean.data());
        // For the single input byte 0xFF: 0 used + 3 + 0 left + 64 = 67, more than the initial 65,
        // so the buffer grows to 130. Doubling keeps the number of reallocations low when many
        // bytes are replaced.
        const size_t needed = used + more + (bytes.size() - at - 1) + ChannelsDbReader::PADDING;
        if (needed > clean.size()) {
            clean.resize(std::max(needed, clean.size() * 2));
            // The resize may move the buffer, so the write position is rebuilt from its offset.
            out = clean.data() + used;
        }
    };
    size_t at = 0;
    while (at < bytes.size()) {
        // Runs of plain ASCII are copied eight bytes at a time.
        for (std::uint64_t eight; at + 8 <= bytes.size(); at += 8, out += 8) {
            std::memcpy(&eight, text + at, 8);
            if (!IsPlainAscii(eight)) break;
            std::memcpy(out, &eight, 8);
        }
        // A run that ends exactly at the end of the input leaves no byte to read below.
        if (at == bytes.size()) break;
        const std::uint8_t byte = bytes[at];
        if (byte < 0x80) {
            if (byte >= 0x20 || byte == '\t' || byte == '\n' || byte == '\r')
                *out++ = static_cast<char>(byte);
            ++at;
        } else if (size_t length = SequenceLength(bytes, at)) {
            // The length is tested first because IsInvisible needs three readable bytes.
            if (length != 3 || !IsInvisible(bytes, at)) {
                std::memcpy(out, text + at, length);
                out += length;
            }
            at += length;
        } else {
            roomFor(REPLACEMENT_CHARACTER.size(), at);
            std::memcpy(out, REPLACEMENT_CHARACTER.data(), REPLACEMENT_CHARACTER.size());
            out += REPLACEMENT_CHARACTER.size();
            // Only one byte is consumed, so what follows is examined afresh: E2 28 becomes U+FFFD
            // and then '('.
            ++at;
        }
    }
    // Shrinking a string leaves its capacity, so at least PADDING spare bytes remain behind the
    // text and ChannelsDbReader::Parse can read it in place.
    clean.resize(static_cast<size_t>(out - clean.data()));
    return clean;
}

bool ChannelsDbFiles::LooksLikeJsonObject(std::string_view text) {
    return eng::text::TrimStart(text).starts_with('{');
}

ChannelsDb ChannelsDbFiles::ReadDb(const std::filesystem::path& path, const std::string& label,
                                   bool verbose) {
    std::error_code error;
    // A path that can't be examined counts as missing, since the error overload of exists then
    // returns false.
    if (!std::filesystem::exists(path, error)) return {};
    auto bytes = plat::ReadAllBytes(path);
    if (!bytes) {
        eng::Log::Error("[Channels] Read error: " + path.string() + ": " + std::strerror(errno));
        // An unreadable file goes on as zero bytes, which ParseDb refuses as not an object, so the
        // caller still gets a default list.
        bytes.emplace();
    }
    return ParseDb(*bytes, path, label, verbose);
}

ChannelsDbFiles::Refusal ChannelsDbFiles::TryParse(std::span<const std::uint8_t> bytes, ChannelsDb& db,
                                                   std::string& error) {
    // Checked on the raw bytes, before CleanText allocates a copy of them.
    if (bytes.size() > MAX_LIST_BYTES) return Refusal::TooBig;
    std::string text = CleanText(bytes);
    // Needed before parsing: Parse returns a default list for a root such as [1], which would
    // otherwise pass as a valid empty list.
    if (eng::text::IsBlank(text) || !LooksLikeJsonObject(text)) return Refusal::NotAnObject;
    try {
        // `db` is assigned only once Parse has returned, so a throw leaves the caller's list as it
        // was.
        db = ChannelsDbReader::Parse(text);
        return Refusal::None;
    } catch (const std::exception& failure) {
        error = failure.what();
        return Refusal::Unparsable;
    }
}

ChannelsDb ChannelsDbFiles::ParseDb(std::span<const std::uint8_t> bytes, const std::filesystem::path& path,
                                    const std::string& label, bool verbose) {
    ChannelsDb db;
    std::string error;
    switch (TryParse(bytes, db, error)) {
        case Refusal::None:
            if (verbose) {
                eng::Log::Info("[Channels] OK " + label + " DB loaded from: " + path.string() +
                               " (channels=" + std::to_string(db.channels.size()) + ")");
            }
            return db;
        case Refusal::TooBig:
            eng::Log::Error("[Channels] " + label + " DB too big, not read: " + path.string() + " (" +
                            std::to_string(bytes.size()) + " bytes, limit " + std::to_string(MAX_LIST_BYTES) +
                            ")");
            break;
        case Refusal::NotAnObject:
            // Logged only when verbose, unlike the other two refusals, which are always logged as
            // errors.
            if (verbose) eng::Log::Warning("[Channels] " + label + " DB empty/invalid: " + path.string());
            break;
        case Refusal::Unparsable:
            eng::Log::Error("[Channels] JSON parse error (" + label + "): " + error);
            break;
    }
    return {};
}

bool ChannelsDbFiles::Accepts(std::span<const std::uint8_t> bytes, std::string& error) {
    ChannelsDb db;
    switch (TryParse(bytes, db, error)) {
        case Refusal::None:
            return true;
        case Refusal::TooBig:
            error = "list too big (" + std::to_string(bytes.size()) + " bytes, limit " +
                    std::to_string(MAX_LIST_BYTES) + ")";
            return false;
        case Refusal::NotAnObject:
            error = "not a JSON object";
            return false;
        // TryParse has already put the parser's message in `error`.
        case Refusal::Unparsable:
            return false;
    }
    return false;
}

bool ChannelsDbFiles::SaveDb(ChannelsDb& db, const std::filesystem::path& path, bool verbose) {
    try {
        // Stamped before the text is made, so that the file carries the new time; the caller's
        // list keeps it even if the write fails.
        db.lastUpdatedUtc = ChannelsDbUtils::NowUtcIso();
        std::string text = ToJsonText(db);
        std::string error;
        // The write is attempted only if the folder is there; either step leaves its reason in
        // `error`.
        if (!plat::CreateFolders(path.parent_path(), &error) ||
            !plat::WriteAtomic(path, std::string(UTF8_BOM) + text, &error)) {
            eng::Log::Error("[Channels] SaveUserDb error: " + error);
            return false;
        }
        if (verbose) {
            eng::Log::Info("[Channels] User DB saved: " + path.string() + " (" +
                           std::to_string(eng::text::Utf8Length(text)) + " bytes)");
        }
        return true;
    } catch (const std::exception& failure) {
        eng::Log::Error(std::string("[Channels] SaveUserDb error: ") + failure.what());
        return false;
    }
}

std::string ChannelsDbFiles::ToJsonText(const ChannelsDb& db) {
    return nlohmann::ordered_json(db).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::shared_ptr<ChannelItem> ChannelsDbFiles::DeepClone(const ChannelItem& item) {
    // The record holds only values (strings, lists, pairs), so its copy is as deep as a JSON round trip.
    return std::make_shared<ChannelItem>(item);
}
