// WebRequest: one GET (http, https, file, ftp RETR) or FTP modification-time query, driven without
// blocking by WebRequestPump; results are read once IsDone() or the SendAsync() task completes.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Task.h"
#include "engine/render/Texture2D.h"

namespace plat {

enum class WebRequestResult { InProgress, Success, ConnectionError, ProtocolError };

class NetworkBudget;
class WebRequestPump;

class WebRequest {
public:
    using Header = std::pair<std::string, std::string>;

    // The body limit of a request that sets none.
    static constexpr std::size_t DEFAULT_MAX_BODY_BYTES = 64u << 20;

    // A GET of the URL; redirects are followed as a browser does.
    static std::unique_ptr<WebRequest> Get(std::string url);
    // The modification time of the file at the URL (FTP MDTM; also Last-Modified over HTTP, the
    // file time for file://), without transferring the body.
    static std::unique_ptr<WebRequest> ModificationTimeOf(std::string url);

    ~WebRequest();  // aborts the transfer when it is still in flight
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;

    // Settings, before sending.
    void SetRequestHeader(std::string name, std::string value);
    // Whole-transfer limit in seconds (to the millisecond); 0 (the default) means none.
    void SetTimeout(double seconds);
    // The largest body taken, counted as the bytes arrive (after decoding, for a compressed transfer),
    // whatever the protocol: one byte more stops the transfer, which ends as a connection error with
    // BodyTooLarge() set and only the first `bytes` bytes kept.
    void SetMaxBodyBytes(std::size_t bytes);
    // Network time shared with other requests: the request spends it while in flight, and the pump
    // aborts it with the error "Time budget used up" once it is used up. Null (the default): none.
    void SetBudget(std::shared_ptr<NetworkBudget> budget);
    NetworkBudget* Budget() const;
    // Called once when the request ends (success, failure or Abort(), not its destruction), inside the
    // pump, before the SendAsync() task's continuations; it may send other requests or destroy this one.
    void OnCompleted(std::function<void(WebRequest&)> callback);

    // Starts the transfer; returns at once. False when the request was already sent.
    bool Send();
    // Sends when not sent yet; the task completes with the result kind (it never fails).
    eng::Task<WebRequestResult> SendAsync();
    // Stops a transfer in flight: the request ends as a connection error with this text.
    void Abort(std::string reason = "Request aborted");

    const std::string& Url() const;
    bool IsDone() const;
    WebRequestResult Result() const;
    // Empty on success; curl's message on a connection error, the status line on a protocol error.
    const std::string& Error() const;
    // Whether the transfer was stopped for a body over SetMaxBodyBytes().
    bool BodyTooLarge() const;
    // The body's bytes received until the transfer ended (more than the limit when it was too large).
    std::size_t ReceivedBytes() const;
    // The HTTP status (or the last FTP reply code); 0 when nothing was answered.
    long ResponseCode() const;
    // True when the request failed because the file is not there: HTTP 404 or 410, FTP's "no such
    // file", no such file:// file (as opposed to a server that could not be reached or failed).
    bool IsNotFound() const;
    // The headers of the final response, in arrival order.
    const std::vector<Header>& ResponseHeaders() const;
    // Case-insensitive; repeated headers are joined with ", ". Empty when absent.
    std::string GetResponseHeader(std::string_view name) const;
    const std::vector<uint8_t>& Data() const;
    // Moves the body out (Data() is empty afterwards), for a caller that hands it on without a copy.
    std::vector<uint8_t> TakeData();
    // The body's bytes as a string, unchanged (UTF-8 as served).
    std::string Text() const;
    // The body decoded as PNG or JPEG; null (with the reason in *error) when it is neither.
    std::shared_ptr<eng::Texture2D> Texture(std::string* error = nullptr) const;
    // Set by a successful ModificationTimeOf request.
    std::optional<std::chrono::sys_seconds> ModificationTimeUtc() const;

private:
    friend class WebRequestPump;
    struct State;
    enum class Kind { Get, ModificationTime };

    WebRequest(std::string url, Kind kind);
    void* EasyHandle() const;
    // Called by the pump when the transfer has ended; takes the handle out of the pump.
    void Complete(int curlCode);
    void Finish(WebRequestResult result, std::string error);

    std::unique_ptr<State> _state;
};

}  // namespace plat
