// ChannelsDbReader: a SAX handler over nlohmann's parser with a stack of the objects and lists being read.
#include "catalogue/ChannelsDbReader.h"

#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using nlohmann::json;

namespace {

// What the value under a key goes into.
enum class Field { Unknown, String, Bool, Int32, Image, StringList, MetaList, ChannelList };

struct Pending {
    Field field = Field::Unknown;  // Unknown: the value is ignored, whatever it is
    void* target = nullptr;
    const char* key = "";
    const char* expected = "";
};

// One object or list being read, innermost last.
struct Frame {
    enum class Kind { Db, Channel, Image, Meta, StringList, MetaList, ChannelList, Ignored };
    Kind kind;
    const char* key = "";  // the key it was found under, for messages
    void* list = nullptr;  // the vector a list fills
};

[[noreturn]] void WrongType(const char* key, const char* expected, const char* actual) {
    throw json::type_error::create(302, std::string("'") + key + "' must be " + expected + ", not " + actual,
                                   nullptr);
}

class Handler : public nlohmann::json_sax<json> {
public:
    explicit Handler(ChannelsDb& db) : _db(db) {}

    // A null keeps the field's default; a null entry of a list is skipped.
    bool null() override {
        _pending = {};
        return true;
    }
    bool boolean(bool value) override {
        if (void* target = Take(Field::Bool, "boolean").target) *static_cast<bool*>(target) = value;
        return true;
    }
    bool number_integer(number_integer_t value) override {
        return Integer(value >= std::numeric_limits<std::int32_t>::min() &&
                           value <= std::numeric_limits<std::int32_t>::max(),
                       static_cast<std::int32_t>(value));
    }
    bool number_unsigned(number_unsigned_t value) override {
        return Integer(value <= static_cast<number_unsigned_t>(std::numeric_limits<std::int32_t>::max()),
                       static_cast<std::int32_t>(value));
    }
    bool number_float(number_float_t, const string_t&) override {
        Take(Field::Unknown, "number");  // no field holds a fractional number
        return true;
    }
    bool string(string_t& value) override {
        if (In(Frame::Kind::StringList)) {
            static_cast<std::vector<std::string>*>(Top().list)->push_back(std::move(value));
            return true;
        }
        if (void* target = Take(Field::String, "string").target)
            *static_cast<std::string*>(target) = std::move(value);
        return true;
    }
    bool binary(binary_t&) override {
        Take(Field::Unknown, "binary");
        return true;
    }

    bool start_object(std::size_t) override {
        if (_frames.empty()) return Push({Frame::Kind::Db});
        if (In(Frame::Kind::ChannelList)) {
            _db.channels.push_back(std::make_shared<ChannelItem>());
            _channel = _db.channels.back().get();
            return Push({Frame::Kind::Channel});
        }
        if (In(Frame::Kind::MetaList)) {
            auto* metas = static_cast<std::vector<MetaKV>*>(Top().list);
            _meta = &metas->emplace_back();
            return Push({Frame::Kind::Meta});
        }
        Pending pending = Take(Field::Image, "object");
        return Push({pending.field == Field::Image ? Frame::Kind::Image : Frame::Kind::Ignored});
    }
    bool end_object() override { return Pop(); }
    bool key(string_t& name) override {
        if (!In(Frame::Kind::Ignored)) _pending = FieldFor(Top().kind, name);
        return true;
    }

    bool start_array(std::size_t) override {
        if (_frames.empty() || In(Frame::Kind::Ignored)) return Push({Frame::Kind::Ignored});
        RefuseInsideList("array");
        Pending pending = _pending;
        _pending = {};
        switch (pending.field) {
            case Field::Unknown:
                return Push({Frame::Kind::Ignored});
            case Field::StringList:
                static_cast<std::vector<std::string>*>(pending.target)->clear();
                return Push({Frame::Kind::StringList, pending.key, pending.target});
            case Field::MetaList:
                static_cast<std::vector<MetaKV>*>(pending.target)->clear();
                return Push({Frame::Kind::MetaList, pending.key, pending.target});
            case Field::ChannelList:
                _db.channels.clear();
                return Push({Frame::Kind::ChannelList, pending.key});
            default:
                WrongType(pending.key, pending.expected, "array");
        }
    }
    bool end_array() override { return Pop(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override {
        throw failure;
    }

private:
    Frame& Top() { return _frames.back(); }
    bool In(Frame::Kind kind) const { return !_frames.empty() && _frames.back().kind == kind; }
    bool Push(Frame frame) {
        _frames.push_back(frame);
        _pending = {};
        return true;
    }
    bool Pop() {
        _frames.pop_back();
        _pending = {};
        return true;
    }

    // A list of strings holds strings (or nulls); a list of objects holds objects (or nulls).
    void RefuseInsideList(const char* actual) {
        if (In(Frame::Kind::StringList)) WrongType(Top().key, "an array of strings", actual);
        if (In(Frame::Kind::MetaList) || In(Frame::Kind::ChannelList))
            WrongType(Top().key, "an array of objects", actual);
    }

    void WrongTypeOfPendingValue(const char* actual) { WrongType(_pending.key, _pending.expected, actual); }

    // Consumes the pending key for a value of kind `field`: its target, or no target when the value is
    // ignored. A value of another kind than the key's throws.
    Pending Take(Field field, const char* actual) {
        if (_frames.empty() || In(Frame::Kind::Ignored)) return {};
        RefuseInsideList(actual);
        Pending pending = _pending;
        if (pending.field != Field::Unknown && pending.field != field)
            WrongType(pending.key, pending.expected, actual);
        _pending = {};
        return pending;
    }

    bool Integer(bool fits, std::int32_t value) {
        if (_pending.field == Field::Int32 && !fits && !In(Frame::Kind::Ignored))
            WrongTypeOfPendingValue("number");
        if (void* target = Take(Field::Int32, "number").target) *static_cast<std::int32_t*>(target) = value;
        return true;
    }

    Pending FieldFor(Frame::Kind kind, const std::string& name) {
        auto text = [](const char* key, std::string& field) {
            return Pending{Field::String, &field, key, "a string"};
        };
        auto int32 = [](const char* key, std::int32_t& field) {
            return Pending{Field::Int32, &field, key, "a 32-bit integer"};
        };
        auto strings = [](const char* key, std::vector<std::string>& field) {
            return Pending{Field::StringList, &field, key, "an array"};
        };
        switch (kind) {
            case Frame::Kind::Db:
                if (name == "version") return int32("version", _db.version);
                if (name == "lastUpdatedUtc") return text("lastUpdatedUtc", _db.lastUpdatedUtc);
                if (name == "channels") return {Field::ChannelList, nullptr, "channels", "an array"};
                break;
            case Frame::Kind::Channel:
                if (name == "id") return text("id", _channel->id);
                if (name == "name") return text("name", _channel->name);
                if (name == "url") return text("url", _channel->url);
                if (name == "image") return {Field::Image, nullptr, "image", "an object"};
                if (name == "category") return text("category", _channel->category);
                if (name == "tags") return strings("tags", _channel->tags);
                if (name == "rating") return text("rating", _channel->rating);
                if (name == "lang") return strings("lang", _channel->lang);
                if (name == "enabled") return {Field::Bool, &_channel->enabled, "enabled", "a boolean"};
                if (name == "meta") return {Field::MetaList, &_channel->meta, "meta", "an array"};
                if (name == "userPref") return int32("userPref", _channel->userPref);
                break;
            case Frame::Kind::Image:
                if (name == "src") return text("src", _channel->image.src);
                if (name == "aspect") return text("aspect", _channel->image.aspect);
                break;
            case Frame::Kind::Meta:
                if (name == "key") return text("key", _meta->key);
                if (name == "value") return text("value", _meta->value);
                break;
            default:
                break;
        }
        return {};
    }

    ChannelsDb& _db;
    std::vector<Frame> _frames;
    Pending _pending;
    ChannelItem* _channel = nullptr;
    MetaKV* _meta = nullptr;
};

}  // namespace

ChannelsDb ChannelsDbReader::Parse(std::string_view text) {
    ChannelsDb db;
    Handler handler(db);
    json::sax_parse(text.begin(), text.end(), &handler);
    return db;
}
