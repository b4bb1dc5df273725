// WebRequest: one libcurl easy handle per request, configured here and completed by WebRequestPump.
#include "platform/net/WebRequest.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <span>

#include "engine/core/Log.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/WebRequestPump.h"

namespace plat {
namespace {

// Carries one transfer from its settings to a stored result. Send() creates the easy handle,
// configures it from State and gives it to the pump. While the transfer runs, libcurl calls back
// into State with header lines and body bytes. The pump ends it through Complete(), the owner
// through Abort(), and both lead to Finish(), which frees the handle, stores the outcome and then
// tells the waiting task and the callback. The phase only moves forward, so a request is sent at
// most once.
constexpr long kMaxRedirects = 20;
constexpr const char* kAllowedProtocols = "http,https,file,ftp";
constexpr const char* kRedirectProtocols = "http,https";
constexpr const char* kUserAgent = "Tavolin";

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    // Given both ends of both ranges, std::equal also compares the lengths. The casts matter
    // because tolower() is undefined for negative char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string_view TrimLineEnd(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
    return line;
}

std::string_view TrimSpaces(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// "Name: value" with a name free of white space; FTP reply lines do not match and are skipped.
std::optional<WebRequest::Header> ParseHeaderLine(std::string_view line) {
    // Splits at the first colon, so the value may hold more of them: "Range: a:b" becomes "Range"
    // and "a:b".
    auto colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos) return std::nullopt;
    auto name = line.substr(0, colon);
    if (name.find_first_of(" \t") != std::string_view::npos) return std::nullopt;
    return WebRequest::Header{std::string(name), std::string(TrimSpaces(line.substr(colon + 1)))};
}

// The code of "HTTP/1.1 404 Not Found"; 0 when the line has none.
long StatusFromLine(std::string_view statusLine) {
    auto space = statusLine.find(' ');
    if (space == std::string_view::npos) return 0;
    // For "HTTP/1.1 404 Not Found" the space is at index 8 and the three characters from index 9
    // give 404. The copy into a string supplies the terminator strtol() needs, and text that is no
    // number gives 0.
    return std::strtol(std::string(statusLine.substr(space + 1, 3)).c_str(), nullptr, 10);
}

// A line break inside a name or value would end that header and begin another line of the request.
bool IsSafeHeaderText(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

// libcurl keeps raw pointers to this object and to its errorBuffer for as long as the easy handle
// exists. State therefore lives on the heap at a fixed address and must outlive the handle.
struct WebRequest::State {
    enum class Phase { NotSent, InFlight, Done };

    std::string url;
    Kind kind = Kind::Get;
    long timeoutMs = 0;
    std::size_t maxBodyBytes = DEFAULT_MAX_BODY_BYTES;
    std::shared_ptr<NetworkBudget> budget;
    std::function<void(WebRequest&)> onCompleted;
    std::vector<Header> requestHeaders;

    Phase phase = Phase::NotSent;
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    WebRequestResult result = WebRequestResult::InProgress;
    std::string error;
    long status = 0;
    bool notFound = false;
    // Stays empty when the reply is not HTTP, which is how Complete() knows to keep libcurl's own
    // response code.
    std::string statusLine;
    std::vector<Header> responseHeaders;
    std::vector<uint8_t> body;
    std::size_t receivedBytes = 0;
    bool bodyTooLarge = false;
    std::optional<std::chrono::sys_seconds> modificationTime;
    eng::TaskSource<WebRequestResult> completion;

    // Returning less than it was given stops the transfer (libcurl's write error).
    static size_t OnBody(char* data, size_t size, size_t count, void* self) {
        return static_cast<State*>(self)->TakeBody(data, size * count) ? size * count : 0;
    }

    bool TakeBody(const char* data, size_t bytes) {
        // Counts the whole chunk even when part of it is then dropped, so the total can exceed
        // both the limit and the body's size.
        receivedBytes += bytes;
        if (receivedBytes > maxBodyBytes) {
            bodyTooLarge = true;
            // Fills the body up to the limit: with a limit of 10, 8 bytes held and a chunk of 5,
            // the count becomes 13, two bytes are kept and the transfer stops.
            body.insert(body.end(), data, data + (maxBodyBytes - body.size()));
            return false;
        }
        body.insert(body.end(), data, data + bytes);
        return true;
    }

    // libcurl hands FTP's informational "headers" to the body when no body is asked for.
    static size_t DiscardBody(char*, size_t size, size_t count, void*) { return size * count; }

    // Reports each line as fully consumed, even an ignored one, because a smaller count would make
    // libcurl fail the transfer. The view is into libcurl's buffer and lasts only for this call,
    // so TakeHeaderLine() copies what it keeps.
    static size_t OnHeader(char* data, size_t size, size_t count, void* self) {
        static_cast<State*>(self)->TakeHeaderLine(TrimLineEnd(std::string_view(data, size * count)));
        return size * count;
    }

    // A status line starts a new response (after a redirect or an interim reply): drop older headers.
    void TakeHeaderLine(std::string_view line) {
        if (line.starts_with("HTTP/")) {
            statusLine = line;
            responseHeaders.clear();
        } else if (auto header = ParseHeaderLine(line)) {
            // Has to come before the push below, which moves the value out of the header.
            if (EqualsIgnoringAsciiCase(header->first, "Content-Length")) ReserveBody(header->second);
            responseHeaders.push_back(std::move(*header));
        }
    }

    // The body grows in one allocation when its length is announced, within the limit (the header is
    // the server's word, not a promise).
    void ReserveBody(const std::string& length) {
        // Text that is no number gives 0 and reserves nothing; a number too large for the type
        // becomes its maximum and is cut to the limit. An announced 200 MiB under the default
        // limit reserves 64 MiB.
        unsigned long long bytes = std::strtoull(length.c_str(), nullptr, 10);
        body.reserve(static_cast<size_t>(std::min<unsigned long long>(bytes, maxBodyBytes)));
    }

    void Configure() {
        curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorBuffer);
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, kAllowedProtocols);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, kRedirectProtocols);
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        // One redirect more than this is a libcurl error, so the request ends as a
        // ConnectionError.
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
        curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(easy, CURLOPT_USERAGENT, kUserAgent);
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION,
                         kind == Kind::Get ? &State::OnBody : &State::DiscardBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, this);
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &State::OnHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, this);
        AttachRequestHeaders();
        if (kind == Kind::ModificationTime) {
            // Without a body, HTTP is asked with HEAD. FILETIME makes libcurl obtain the remote
            // time, which Complete() reads back from the handle.
            curl_easy_setopt(easy, CURLOPT_NOBODY, 1L);
            curl_easy_setopt(easy, CURLOPT_FILETIME, 1L);
        }
    }

    void AttachRequestHeaders() {
        for (const auto& [name, value] : requestHeaders) {
            // "Name;" is libcurl's way to send a header with an empty value.
            std::string line = value.empty() ? name + ";" : name + ": " + value;
            // libcurl copies the text, so the temporary line may go, but not the list itself: that
            // has to live as long as the handle uses it.
            headerList = curl_slist_append(headerList, line.c_str());
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headerList);
    }

    // The handle goes first because it still refers to the header list. Clearing both pointers
    // makes a second call harmless, as when the destructor runs after Finish(). A handle still in
    // the pump must be removed from it before this.
    void ReleaseHandle() {
        if (easy) curl_easy_cleanup(easy);
        if (headerList) curl_slist_free_all(headerList);
        easy = nullptr;
        headerList = nullptr;
    }

    std::string ConnectionErrorText(CURLcode code) const {
        // Tested first, since libcurl knows this case only as a general write error.
        if (bodyTooLarge) return "Body too large (over " + std::to_string(maxBodyBytes) + " bytes)";
        return errorBuffer[0] != '\0' ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    }

    std::string ProtocolErrorText() const {
        return statusLine.empty() ? "HTTP " + std::to_string(status) : statusLine;
    }
};

std::unique_ptr<WebRequest> WebRequest::Get(std::string url) {
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), Kind::Get));
}

std::unique_ptr<WebRequest> WebRequest::ModificationTimeOf(std::string url) {
    return std::unique_ptr<WebRequest>(new WebRequest(std::move(url), Kind::ModificationTime));
}

WebRequest::WebRequest(std::string url, Kind kind) : _state(std::make_unique<State>()) {
    _state->url = std::move(url);
    _state->kind = kind;
}

// A request destroyed before it is done still ends through Abort(), so a task given out by
// SendAsync() completes with ConnectionError instead of staying pending.
WebRequest::~WebRequest() {
    _state->onCompleted = nullptr;  // a request being destroyed calls nobody back
    Abort();
    _state->ReleaseHandle();
}

// A refused header is logged and left out; the request can still be sent without it.
void WebRequest::SetRequestHeader(std::string name, std::string value) {
    if (!IsSafeHeaderText(name) || !IsSafeHeaderText(value) || name.empty()) {
        eng::Log::Warning("[WebRequest] Header refused (empty name or line break): " + name);
        return;
    }
    _state->requestHeaders.emplace_back(std::move(name), std::move(value));
}

// For example, 2.5 becomes 2500 ms, 0.0002 rounds to 0 and is raised to 1 ms, and zero or a
// negative number turns the limit off.
void WebRequest::SetTimeout(double seconds) {
    // A limit below a millisecond still limits: zero would mean none.
    _state->timeoutMs = seconds > 0 ? std::max(1L, std::lround(seconds * 1000)) : 0;
}

void WebRequest::SetMaxBodyBytes(std::size_t bytes) { _state->maxBodyBytes = bytes; }

void WebRequest::SetBudget(std::shared_ptr<NetworkBudget> budget) { _state->budget = std::move(budget); }

NetworkBudget* WebRequest::Budget() const { return _state->budget.get(); }

void WebRequest::OnCompleted(std::function<void(WebRequest&)> callback) {
    _state->onCompleted = std::move(callback);
}

bool WebRequest::Send() {
    if (_state->phase != State::Phase::NotSent) return false;
    WebRequestPump& pump = WebRequestPump::Instance();  // initialises libcurl before the first handle
    _state->easy = curl_easy_init();
    if (!_state->easy) {
        // This counts as sent: the request is already done and its callback has run when Send()
        // returns true. Nothing of the object may be used after this call, as the callback may
        // have destroyed it.
        Finish(WebRequestResult::ConnectionError, "libcurl could not create a transfer");
        return true;
    }
    _state->Configure();
    // From here on, Abort() has to take the request out of the pump before ending it.
    _state->phase = State::Phase::InFlight;
    pump.Add(*this);
    return true;
}

// The outcome of Send() is ignored on purpose: for a request already sent it does nothing, and the
// caller gets the task of that same transfer.
eng::Task<WebRequestResult> WebRequest::SendAsync() {
    Send();
    return _state->completion.GetTask();
}

// Does nothing once the request is done, so the first outcome stands. Aborting an unsent request
// also makes it done, and a later Send() returns false.
void WebRequest::Abort(std::string reason) {
    if (_state->phase == State::Phase::Done) return;
    if (_state->phase == State::Phase::InFlight) WebRequestPump::Instance().Remove(*this);
    Finish(WebRequestResult::ConnectionError, std::move(reason));
}

void* WebRequest::EasyHandle() const { return _state->easy; }

// The order matters: first everything needed is read from the handle, then the request leaves the
// pump, and only then does Finish() free the handle. Each path ends with Finish(), after which the
// request may no longer exist.
void WebRequest::Complete(int curlCode) {
    auto code = static_cast<CURLcode>(curlCode);
    // libcurl may overwrite a transfer's response code when it closes another cached connection
    // meanwhile (an FTP QUIT reply, a dead keep-alive), so HTTP takes the code from its status line.
    curl_easy_getinfo(_state->easy, CURLINFO_RESPONSE_CODE, &_state->status);
    if (!_state->statusLine.empty()) _state->status = StatusFromLine(_state->statusLine);
    curl_off_t fileTime = -1;
    curl_easy_getinfo(_state->easy, CURLINFO_FILETIME_T, &fileTime);
    WebRequestPump::Instance().Remove(*this);
    _state->notFound = code == CURLE_REMOTE_FILE_NOT_FOUND || code == CURLE_FILE_COULDNT_READ_FILE ||
                       (code == CURLE_OK && (_state->status == 404 || _state->status == 410));
    // A failed transfer outranks the status: a 404 cut off in mid-body is a ConnectionError, a
    // complete one a ProtocolError.
    if (code != CURLE_OK) return Finish(WebRequestResult::ConnectionError, _state->ConnectionErrorText(code));
    if (_state->status >= 400) return Finish(WebRequestResult::ProtocolError, _state->ProtocolErrorText());
    if (_state->kind == Kind::ModificationTime) {
        // libcurl gives -1 for an unknown time, while 0 is a real one, the start of 1970 in UTC.
        if (fileTime < 0)
            return Finish(WebRequestResult::ProtocolError, "The server gave no modification time");
        _state->modificationTime = std::chrono::sys_seconds(std::chrono::seconds(fileTime));
    }
    Finish(WebRequestResult::Success, "");
}

// Phase, result and error are stored before anyone is told, so the task's waiters and the callback
// find the request complete. The callback comes last, and no member may be touched after it.
void WebRequest::Finish(WebRequestResult result, std::string error) {
    _state->ReleaseHandle();
    _state->phase = State::Phase::Done;
    _state->result = result;
    _state->error = std::move(error);
    _state->completion.TrySetResult(result);
    // Moved out first: the callback may destroy this request, and with it the stored function.
    if (auto callback = std::move(_state->onCompleted)) callback(*this);
}

const std::string& WebRequest::Url() const { return _state->url; }
bool WebRequest::IsDone() const { return _state->phase == State::Phase::Done; }
WebRequestResult WebRequest::Result() const { return _state->result; }
const std::string& WebRequest::Error() const { return _state->error; }
bool WebRequest::BodyTooLarge() const { return _state->bodyTooLarge; }
std::size_t WebRequest::ReceivedBytes() const { return _state->receivedBytes; }
long WebRequest::ResponseCode() const { return _state->status; }
bool WebRequest::IsNotFound() const { return _state->notFound; }
const std::vector<WebRequest::Header>& WebRequest::ResponseHeaders() const { return _state->responseHeaders; }
const std::vector<uint8_t>& WebRequest::Data() const { return _state->body; }
// Only the body is emptied: Text() and Texture() then have nothing to work on, while
// ReceivedBytes() keeps its count.
std::vector<uint8_t> WebRequest::TakeData() { return std::exchange(_state->body, {}); }
std::string WebRequest::Text() const { return std::string(_state->body.begin(), _state->body.end()); }

std::optional<std::chrono::sys_seconds> WebRequest::ModificationTimeUtc() const {
    return _state->modificationTime;
}

std::string WebRequest::GetResponseHeader(std::string_view name) const {
    std::string joined;
    for (const auto& [headerName, value] : _state->responseHeaders) {
        if (!EqualsIgnoringAsciiCase(headerName, name)) continue;
        // Looks at the text so far, not at the number of matches: an empty value followed by "b"
        // gives "b" without a leading comma.
        if (!joined.empty()) joined += ", ";
        joined += value;
    }
    return joined;
}

// Decodes the body anew into a separate texture on each call and keeps the body, so a caller that
// needs the image repeatedly should hold on to the result.
std::shared_ptr<eng::Texture2D> WebRequest::Texture(std::string* error) const {
    auto texture = std::make_shared<eng::Texture2D>();
    if (!ImageCodec::Decode(std::span<const uint8_t>(_state->body), *texture, error)) return nullptr;
    return texture;
}

}  // namespace plat
