// Fuzz target: a whole server answer (status line, headers, body, any encoding) taken by the content
// sync's transfers: libcurl and WebRequest read it from a loopback socket with the download limit of
// one kind (chosen by the first byte), the body kept never passes that limit, and a body that arrived
// goes to that kind's reader as the sync would hand it on.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "FuzzInput.h"
#include "i18n/TranslationManager.h"
#include "platform/image/ImageCodec.h"
#include "platform/image/ImageLimits.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestPump.h"
#include "remote/AppVersionFile.h"
#include "remote/RemoteManifest.h"

namespace {

enum class Kind { VersionFile, Translations, Manifest, Picture, Small };

struct KindLimit {
    Kind kind;
    std::size_t maxBytes;
};

constexpr std::array<KindLimit, 5> kKinds = {{
    {Kind::VersionFile, AppVersionFile::MAX_FILE_BYTES},
    {Kind::Translations, Velmora::I18n::TranslationManager::MaxJsonBytes},
    {Kind::Manifest, RemoteManifest::MAX_BYTES},
    {Kind::Picture, plat::MAX_IMAGE_BYTES},
    {Kind::Small, 64},  // a limit small inputs reach, so that stopping at it is exercised
}};

// One loopback listener that answers every connection with the current answer, on its own thread. It is
// also set as every proxy, so a redirect to any host comes back here and the target never leaves the
// machine.
class AnswerServer {
public:
    AnswerServer() {
        _listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (_listener < 0 || bind(_listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(_listener, 16) != 0 ||
            getsockname(_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            std::abort();
        _port = ntohs(address.sin_port);
        const std::string proxy = "http://127.0.0.1:" + std::to_string(_port);
        for (const char* name : {"http_proxy", "https_proxy", "ALL_PROXY"}) setenv(name, proxy.c_str(), 1);
        unsetenv("no_proxy");
        unsetenv("NO_PROXY");
        std::thread([this] { Serve(); }).detach();
    }

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(_port) + "/TavolinContent/file"; }

    void SetAnswer(std::string answer) {
        std::lock_guard lock(_mutex);
        _answer = std::move(answer);
    }

private:
    void Serve() {
        for (;;) {
            int connection = accept(_listener, nullptr, nullptr);
            if (connection < 0) continue;
            ReadRequest(connection);
            std::string answer;
            {
                std::lock_guard lock(_mutex);
                answer = _answer;
            }
            for (std::size_t sent = 0; sent < answer.size();) {
                ssize_t wrote = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) break;
                sent += static_cast<std::size_t>(wrote);
            }
            close(connection);
        }
    }

    // Up to the blank line that ends the request's headers, so closing sends no reset.
    static void ReadRequest(int connection) {
        std::string request;
        char buffer[4096];
        while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
            pollfd ready{connection, POLLIN, 0};
            if (poll(&ready, 1, 2000) <= 0) return;
            ssize_t got = recv(connection, buffer, sizeof buffer, 0);
            if (got <= 0) return;
            request.append(buffer, static_cast<std::size_t>(got));
        }
    }

    int _listener = -1;
    int _port = 0;
    std::mutex _mutex;
    std::string _answer;
};

void HandOn(Kind kind, const plat::WebRequest& request) {
    const auto& body = request.Data();
    std::string error;
    switch (kind) {
        case Kind::VersionFile:
            AppVersionFile::ParseRemote(AppVersionFile::StripBomAndNormalize(request.Text()));
            break;
        case Kind::Translations: {
            std::string preview;
            Velmora::I18n::TranslationManager::LooksSaneJson(&body, preview);
            break;
        }
        case Kind::Manifest:
            RemoteManifest::Parse(request.Text(), error);
            break;
        case Kind::Picture: {
            plat::ImageHeader header;
            plat::ImageCodec::CheckHeader(body, header, &error);
            break;
        }
        case Kind::Small:
            break;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    static AnswerServer server;
    if (size == 0) return 0;
    const KindLimit& limit = kKinds[data[0] % kKinds.size()];
    server.SetAnswer(std::string(fuzz::AsText(data + 1, size - 1)));

    auto request = plat::WebRequest::Get(server.Url());
    request->SetTimeout(5);
    request->SetMaxBodyBytes(limit.maxBytes);
    request->Send();
    if (!plat::WebRequestPump::Instance().RunUntilDone(*request, std::chrono::seconds(10))) std::abort();
    if (request->Data().size() > limit.maxBytes) std::abort();
    if (request->BodyTooLarge() && request->Result() == plat::WebRequestResult::Success) std::abort();
    if (request->Result() == plat::WebRequestResult::Success) HandOn(limit.kind, *request);
    return 0;
}
