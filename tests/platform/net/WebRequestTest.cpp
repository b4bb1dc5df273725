// WebRequest against real servers on loopback: nginx for HTTP, pyftpdlib for FTP, files for file://,
// and a hostile server for the body limits.
#include <gtest/gtest.h>
#include <sys/time.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/FrameServices.h"
#include "engine/core/MainThread.h"
#include "engine/core/Time.h"
#include "platform/image/ImageCodec.h"
#include "platform/net/NetworkBudget.h"
#include "platform/net/WebRequest.h"
#include "platform/net/WebRequestPump.h"
#include "support/TempDir.h"
#include "support/servers/FtpServer.h"
#include "support/servers/HostileServer.h"
#include "support/servers/NginxServer.h"
#include "support/servers/ServerProcess.h"

namespace {

using plat::WebRequest;
using plat::WebRequestPump;
using plat::WebRequestResult;
using namespace std::chrono;
using namespace std::chrono_literals;

// An upper bound for waits in real time, so that a transfer that hangs fails its test instead of
// blocking the run.
constexpr auto kDeadline = 10s;
// Tue, 05 Mar 2024 10:20:30 UTC: a file time the servers must report back exactly.
const sys_seconds kFileTime = sys_days(2024y / March / 5) + 10h + 20min + 30s;
constexpr const char* kFileTimeHttpDate = "Tue, 05 Mar 2024 10:20:30 GMT";

// utimes takes the access time first and the modification time second; both get the same value.
// The microseconds are zero, because HTTP dates carry whole seconds only and the tests compare for
// equality. The ASSERT leaves only this function, so the calling test still goes on.
void SetFileTime(const std::filesystem::path& path, sys_seconds time) {
    timeval times[2] = {{time.time_since_epoch().count(), 0}, {time.time_since_epoch().count(), 0}};
    ASSERT_EQ(utimes(path.c_str(), times), 0);
}

struct Header {
    std::string name;
    std::string value;
};

// Takes the request over, drives it to its end and hands it back for inspection. Its expectations
// cover only that the request was sent and finished in time: a 404 or a refused connection also
// counts as finished, and the caller checks Result for that. Anything else, such as a timeout or a
// body limit, has to be set before the call, because the request is sent here.
std::unique_ptr<WebRequest> Fetch(std::unique_ptr<WebRequest> request,
                                  const std::vector<Header>& headers = {}) {
    for (const auto& header : headers) request->SetRequestHeader(header.name, header.value);
    EXPECT_TRUE(request->Send());
    EXPECT_TRUE(WebRequestPump::Instance().RunUntilDone(*request, kDeadline)) << request->Url();
    return request;
}

std::unique_ptr<WebRequest> Fetch(const std::string& url, const std::vector<Header>& headers = {}) {
    return Fetch(WebRequest::Get(url), headers);
}

// One nginx serves the whole suite, so that it is not started again for each test. Files written
// by one test stay visible to the next, so tests use separate names. The pointer is owned by the
// two static functions and is valid only between them.
class WebRequestHttpTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server = new testing_support::NginxServer(); }
    static void TearDownTestSuite() {
        delete server;
        server = nullptr;
    }
    static testing_support::NginxServer* server;
};
testing_support::NginxServer* WebRequestHttpTest::server = nullptr;

TEST_F(WebRequestHttpTest, OkResponseCarriesBodyAndValidatorHeaders) {
    // WriteFile returns the path on disk, which SetFileTime needs; the server then reports that
    // time as Last-Modified.
    SetFileTime(server->WriteFile("notes/hello.txt", "Bonjour, ça va ?"), kFileTime);

    auto request = Fetch(server->Url("notes/hello.txt"));

    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->Error(), "");
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "Bonjour, ça va ?");
    // Data counts bytes, not characters: the text has 16 characters, but the ç takes two bytes in
    // UTF-8, which makes 17.
    EXPECT_EQ(request->Data().size(), std::string("Bonjour, ça va ?").size());
    EXPECT_EQ(request->GetResponseHeader("Last-Modified"), kFileTimeHttpDate);
    EXPECT_EQ(request->GetResponseHeader("Content-Type"), "text/plain");
    std::string etag = request->GetResponseHeader("ETag");
    // The quotes are part of the tag and must be kept, since If-None-Match needs them when the tag
    // is sent back. More than two characters means there is something between them.
    EXPECT_TRUE(etag.size() > 2 && etag.front() == '"' && etag.back() == '"') << etag;
    // Header names are looked up without regard to case, as HTTP defines them, and an absent
    // header reads as an empty string.
    EXPECT_EQ(request->GetResponseHeader("etag"), etag);
    EXPECT_EQ(request->GetResponseHeader("X-Absent"), "");
}

TEST_F(WebRequestHttpTest, ConditionalRequestsAreAnsweredNotModifiedOnlyWhenTheValidatorMatches) {
    SetFileTime(server->WriteFile("manifest.json", R"({"version":3})"), kFileTime);
    // The tag is the server's own choice, so it is taken from a first, unconditional answer
    // instead of being written into the test.
    const std::string etag = Fetch(server->Url("manifest.json"))->GetResponseHeader("ETag");
    ASSERT_FALSE(etag.empty());

    struct Case {
        Header condition;
        long expectedStatus;
        std::string expectedBody;
    };
    // The first two rows repeat the validators exactly and get an empty 304. The last date is one
    // day before the file's time, so the file counts as changed since then and is sent in full
    // with 200.
    const std::vector<Case> cases = {
        {{"If-None-Match", etag}, 304, ""},
        {{"If-Modified-Since", kFileTimeHttpDate}, 304, ""},
        {{"If-None-Match", "\"another-version\""}, 200, R"({"version":3})"},
        {{"If-Modified-Since", "Mon, 04 Mar 2024 10:20:30 GMT"}, 200, R"({"version":3})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition.name + ": " + c.condition.value);
        auto request = Fetch(server->Url("manifest.json"), {c.condition});
        // A 304 is a Success, not a protocol error, although it has no body. Callers have to look
        // at ResponseCode to tell it from a 200.
        EXPECT_EQ(request->Result(), WebRequestResult::Success);
        EXPECT_EQ(request->ResponseCode(), c.expectedStatus);
        EXPECT_EQ(request->Text(), c.expectedBody);
    }
}

TEST_F(WebRequestHttpTest, ErrorStatusesAreProtocolErrorsWithReadableBody) {
    struct Case {
        std::string url;
        long status;
    };
    const std::vector<Case> cases = {{server->Url("no/such/file.json"), 404}, {server->StatusUrl(500), 500}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = Fetch(c.url);
        EXPECT_EQ(request->Result(), WebRequestResult::ProtocolError);
        EXPECT_EQ(request->ResponseCode(), c.status);
        // IsNotFound must separate a missing file from a server that is failing, so the 500 row
        // expects false.
        EXPECT_EQ(request->IsNotFound(), c.status == 404);
        EXPECT_NE(request->Error().find(std::to_string(c.status)), std::string::npos) << request->Error();
        // The page sent with the error stays readable through Text, while Error carries the status
        // number.
        EXPECT_NE(request->Text().find("<html>"), std::string::npos);
    }
}

TEST_F(WebRequestHttpTest, RedirectIsFollowedAndFinalResponseReported) {
    server->WriteFile("moved/target.txt", "arrivé");

    auto request = Fetch(server->RedirectUrl("moved/target.txt"));

    EXPECT_EQ(request->Result(), WebRequestResult::Success);
    EXPECT_EQ(request->ResponseCode(), 200);
    EXPECT_EQ(request->Text(), "arrivé");
    // Location belonged to the redirect answer. It reads as empty because only the headers of the
    // final response are kept.
    EXPECT_EQ(request->GetResponseHeader("Location"), "");
}

TEST_F(WebRequestHttpTest, TimeOutEndsAsConnectionError) {
    auto request = WebRequest::Get(server->SilentUrl());
    // Has to run out well within kDeadline, otherwise Fetch would give up waiting before the
    // request reports its own timeout.
    request->SetTimeout(1);

    request = Fetch(std::move(request));

    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // No answer ever arrived, so there is no status to report and the code stays 0.
    EXPECT_EQ(request->ResponseCode(), 0);
    EXPECT_NE(request->Error().find("timed out"), std::string::npos) << request->Error();
}

TEST_F(WebRequestHttpTest, AbortAndDestructionInFlightLeaveThePumpClean) {
    auto aborted = WebRequest::Get(server->SilentUrl());
    auto destroyed = WebRequest::Get(server->SilentUrl());
    // One request is sent with a task and one without, because Abort must also complete the task
    // that waits for the result; otherwise code awaiting it would never go on.
    eng::Task<WebRequestResult> abortedTask = aborted->SendAsync();
    destroyed->Send();
    // One frame between sending and dropping, so that the pump has handled both requests before
    // one is aborted and the other destroyed.
    WebRequestPump::Instance().OnFrame();

    aborted->Abort();
    destroyed.reset();

    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(aborted->Error(), "Request aborted");
    EXPECT_TRUE(abortedTask.IsDone());
    EXPECT_EQ(abortedTask.Result(), WebRequestResult::ConnectionError);
    EXPECT_EQ(WebRequestPump::Instance().InFlightCount(), 0u);
    // An aborted request cannot be sent again; a retry needs a new object.
    EXPECT_FALSE(aborted->Send());
    // A further frame after the destruction: a pump that still held a pointer to the destroyed
    // request would use it here.
    WebRequestPump::Instance().OnFrame();
}

TEST_F(WebRequestHttpTest, ConcurrentRequestsEachGetTheirOwnResponse) {
    constexpr int kCount = 20;
    std::vector<std::unique_ptr<WebRequest>> requests;
    for (int i = 0; i < kCount; ++i) {
        server->WriteFile("many/" + std::to_string(i) + ".txt", "body " + std::to_string(i));
        requests.push_back(WebRequest::Get(server->Url("many/" + std::to_string(i) + ".txt")));
        requests.back()->Send();
    }
    // No frame has run since the first Send, so none of the 20 can have finished yet; they really
    // are in flight together.
    EXPECT_EQ(WebRequestPump::Instance().InFlightCount(), static_cast<size_t>(kCount));

    for (int i = 0; i < kCount; ++i) {
        // Waiting for one request lets the others move on too, so later rounds may find theirs
        // already finished; RunUntilDone must return true for those as well. The bodies differ by
        // number, so a mixed-up answer would show.
        ASSERT_TRUE(WebRequestPump::Instance().RunUntilDone(*requests[i], kDeadline));
        EXPECT_EQ(requests[i]->Text(), "body " + std::to_string(i));
    }
    EXPECT_EQ(WebRequestPump::Instance().InFlightCount(), 0u);
}

// The budget follows the engine's clock: a manual one here, and a zero frame slice so that frames
// do not also wait on the silent sockets in real time.
TEST_F(WebRequestHttpTest, ABudgetIsSpentOnlyWhileRequestsAreInFlightAndOnceForRequestsTogether) {
    auto clock = std::make_shared<eng::ManualClock>();
    // The clock and the frame slice are global and are put back by the last two lines. The checks
    // in this test are all EXPECT for a reason to keep: a failing ASSERT would return early and
    // leave the stopped clock to the tests that follow.
    eng::Time::SetClock(clock);
    WebRequestPump::Instance().SetFrameSlice(0ms);
    auto budget = std::make_shared<plat::NetworkBudget>(2);
    // Moves the clock first and then runs a frame, because the pump charges the budget during a
    // frame. No real time is waited for, so the amounts spent can be compared exactly.
    auto advance = [&](double seconds) {
        clock->Advance(seconds);
        WebRequestPump::Instance().OnFrame();
    };
    auto silentRequest = [&] {
        auto request = WebRequest::Get(server->SilentUrl());
        request->SetBudget(budget);
        request->Send();
        return request;
    };

    // 5 seconds are more than the whole budget of 2. If idle time counted, the first request would
    // already find it used up.
    advance(5);
    EXPECT_EQ(budget->Spent(), 0) << "nothing in flight, nothing spent";
    auto first = silentRequest();
    auto second = silentRequest();
    // Charged per request, this step would cost 2 * 1.5 = 3 seconds and end both; charged once, it
    // leaves 0.5.
    advance(1.5);
    EXPECT_DOUBLE_EQ(budget->Spent(), 1.5) << "two requests in flight together spend the time once";
    EXPECT_FALSE(first->IsDone());
    // 1.5 + 0.5 reaches the budget of 2 exactly, and that already ends both requests: the budget
    // need not be exceeded.
    advance(0.5);
    for (const auto* request : {first.get(), second.get()}) {
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->Error(), WebRequestPump::TIME_BUDGET_USED_UP);
    }
    // Both requests have ended, so nothing is in flight and these 10 seconds are not added; the
    // amount spent stays at 2.
    advance(10);
    EXPECT_DOUBLE_EQ(budget->Spent(), 2);
    auto late = silentRequest();
    // Runs a frame without moving the clock, so the late request ends because the budget was
    // already spent and not because of time of its own.
    advance(0);
    EXPECT_EQ(late->Error(), WebRequestPump::TIME_BUDGET_USED_UP) << "a used-up budget lets nothing through";
    EXPECT_EQ(WebRequestPump::Instance().InFlightCount(), 0u);

    WebRequestPump::Instance().SetFrameSlice(WebRequestPump::DEFAULT_FRAME_SLICE);
    eng::Time::SetClock(std::make_shared<eng::RealClock>());
}

// Awaits the request in a task, as app code does; the body (or the error) is the task's result.
eng::Task<std::string> AwaitText(WebRequest* request) {
    WebRequestResult result = co_await request->SendAsync();
    co_return result == WebRequestResult::Success ? request->Text() : request->Error();
}

// The frame loop alone drives requests: the pump registers as a frame service while one is in flight.
TEST_F(WebRequestHttpTest, FrameServicesDriveTheRequestAndATaskResumesOnTheMainThread) {
    server->WriteFile("frame.txt", "par trame");
    auto request = WebRequest::Get(server->Url("frame.txt"));
    eng::Task<std::string> awaiting = AwaitText(request.get());

    // Real time, because the loop below does not use RunUntilDone and would otherwise never end if
    // the task did not.
    const auto deadline = steady_clock::now() + kDeadline;
    while (!awaiting.IsDone() && steady_clock::now() < deadline) {
        // The first call lets the pump move its transfers, the second runs the work queued for the
        // main thread. The pump is not called directly anywhere in this loop, so a request that
        // failed to register itself would run into the deadline.
        eng::FrameServices::RunAll();
        eng::MainThread::RunPending();
    }

    ASSERT_TRUE(awaiting.IsDone());
    EXPECT_EQ(awaiting.Result(), "par trame");
    EXPECT_EQ(WebRequestPump::Instance().InFlightCount(), 0u);
}

TEST_F(WebRequestHttpTest, PngBodyDecodesToTextureAndOtherBodiesDoNot) {
    eng::Texture2D source(3, 2);
    source.SetPixel(0, 0, {255, 0, 0, 255});
    source.SetPixel(2, 1, {0, 0, 255, 128});
    std::vector<uint8_t> png;
    ASSERT_TRUE(plat::ImageCodec::EncodePng(source, png));
    // Built from a range of iterators, because a PNG contains zero bytes at which a C string would
    // end.
    server->WriteFile("images/thumb.png", std::string(png.begin(), png.end()));
    server->WriteFile("images/not-an-image.png", "plain text");

    auto image = Fetch(server->Url("images/thumb.png"));
    auto texture = image->Texture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(image->GetResponseHeader("Content-Type"), "image/png");
    EXPECT_EQ(texture->Width(), 3);
    EXPECT_EQ(texture->Height(), 2);
    // Compares with the source texture, which includes the pixel at alpha 128 and the four never
    // set, which stay transparent.
    EXPECT_EQ(texture->RgbaPixels(), source.RgbaPixels());

    std::string error;
    // The name ends in .png but the bytes are text. Decoding goes by the bytes, so the result is
    // null together with a reason.
    EXPECT_EQ(Fetch(server->Url("images/not-an-image.png"))->Texture(&error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(WebRequestConnectionTest, UnreachableServersAreConnectionErrorsNamingTheHost) {
    struct Case {
        std::string url;
        std::string host;
    };
    // Nothing listens on a port that was just found free, so the connection is refused. The other
    // row fails earlier, at the name lookup, because .invalid is reserved and never resolves. Both
    // must end the same way and name the host.
    const int closedPort = testing_support::PickFreeLoopbackPort();
    const std::vector<Case> cases = {
        {"http://127.0.0.1:" + std::to_string(closedPort) + "/x.json", "127.0.0.1"},
        {"http://nonexistent.invalid/", "nonexistent.invalid"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto request = Fetch(c.url);
        EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
        EXPECT_EQ(request->ResponseCode(), 0);
        EXPECT_NE(request->Error().find(c.host), std::string::npos) << request->Error();
    }
}

TEST(WebRequestFileTest, FileUrlIsReadAndMissingFileFails) {
    testing_support::TempDir dir;
    auto path = dir.Write("local/BaseContent.json", "{\"channels\":[]}");

    auto present = Fetch("file://" + path.string());
    // The path is absolute, so it supplies the third slash of the URL.
    auto missing = Fetch("file://" + (dir / "absent.json").string());

    EXPECT_EQ(present->Result(), WebRequestResult::Success);
    EXPECT_EQ(present->Text(), "{\"channels\":[]}");
    EXPECT_FALSE(present->IsNotFound());
    // A file URL has no status code, so a missing file is a ConnectionError and not a
    // ProtocolError. IsNotFound still answers true, and callers need it to tell absence from other
    // failures.
    EXPECT_EQ(missing->Result(), WebRequestResult::ConnectionError);
    EXPECT_TRUE(missing->IsNotFound());
    EXPECT_FALSE(missing->Error().empty());
}

TEST(WebRequestFtpTest, RetrDownloadsAndMdtmReportsTheFileTimeInUtc) {
    testing_support::FtpServer server;
    SetFileTime(server.WriteFile("TavolinContent/BaseContent.json", "{\"version\":7}"), kFileTime);

    auto download = Fetch(server.Url("TavolinContent/BaseContent.json"));
    // Asks for the file's time only: the body must stay empty, and the time must match kFileTime
    // to the second, with no shift by the local time zone.
    auto time = Fetch(WebRequest::ModificationTimeOf(server.Url("TavolinContent/BaseContent.json")));
    auto missingTime = Fetch(WebRequest::ModificationTimeOf(server.Url("TavolinContent/absent.json")));
    auto missingFile = Fetch(server.Url("TavolinContent/absent.json"));

    EXPECT_EQ(download->Result(), WebRequestResult::Success) << download->Error();
    EXPECT_EQ(download->Text(), "{\"version\":7}");
    EXPECT_EQ(time->Result(), WebRequestResult::Success) << time->Error();
    EXPECT_EQ(time->ModificationTimeUtc(), kFileTime);
    EXPECT_TRUE(time->Data().empty());
    EXPECT_NE(missingTime->Result(), WebRequestResult::Success);
    // When the time cannot be had, the optional is empty, so a caller cannot mistake a failure for
    // some very old date.
    EXPECT_FALSE(missingTime->ModificationTimeUtc().has_value());
    EXPECT_FALSE(missingTime->Error().empty());
    EXPECT_FALSE(download->IsNotFound());
    // FTP has no 404, yet a missing file must be recognised through the same IsNotFound as with
    // HTTP and file URLs.
    EXPECT_TRUE(missingFile->IsNotFound()) << missingFile->Error();
}

// Every protocol stops a body at its limit as the bytes arrive; a compressed body counts decoded.
TEST(WebRequestLimitTest, EveryTransferStopsAtItsLimitAndKeepsOnlyThatMuch) {
    using Answer = testing_support::HostileServer::Answer;
    testing_support::HostileServer hostile;
    testing_support::NginxServer nginx;
    testing_support::FtpServer ftp;
    testing_support::TempDir dir;
    constexpr size_t kLimit = 100 * 1024;
    // kLimit is 102400 bytes, so big has 102401 and exact has 102400: one byte apart, to catch a
    // limit that is off by one in either direction.
    const std::string big(kLimit + 1, 'b'), exact(kLimit, 'e');
    nginx.WriteFile("big.bin", big);
    nginx.WriteFile("exact.bin", exact);
    ftp.WriteFile("big.bin", big);
    ftp.WriteFile("exact.bin", exact);
    dir.Write("big.bin", big);

    struct Case {
        std::string name, url;
        size_t limit;
        bool tooLarge;
    };
    // The rows differ in whether the size can be known beforehand. A plain file has a length, but
    // /dev/zero and the endless body never end, so only counting during the transfer can stop
    // them. The compressed body has its own limit, 16 << 20 = 16777216 bytes, counted after
    // decoding.
    const std::vector<Case> cases = {
        {"gzip bomb, limit far below its 1 GiB", hostile.Url(Answer::GzipBomb, "a.json"), 16u << 20, true},
        {"endless body", hostile.Url(Answer::EndlessBody, "a.png"), kLimit, true},
        {"HTTP one byte over", nginx.Url("big.bin"), kLimit, true},
        {"HTTP exactly at the limit", nginx.Url("exact.bin"), kLimit, false},
        {"FTP one byte over", ftp.Url("big.bin"), kLimit, true},
        {"FTP exactly at the limit", ftp.Url("exact.bin"), kLimit, false},
        {"file one byte over", "file://" + (dir / "big.bin").string(), kLimit, true},
        {"endless file", "file:///dev/zero", kLimit, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto request = WebRequest::Get(c.url);
        // Set before Fetch, which sends the request at once.
        request->SetMaxBodyBytes(c.limit);
        request = Fetch(std::move(request));
        EXPECT_EQ(request->BodyTooLarge(), c.tooLarge);
        if (c.tooLarge) {
            EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
            EXPECT_EQ(request->Error(), "Body too large (over " + std::to_string(c.limit) + " bytes)");
            // Exactly the limit is kept: the part of the last piece that still fits is stored and
            // the rest dropped. ReceivedBytes also counts the excess, so it is larger than what
            // Data holds.
            EXPECT_EQ(request->Data().size(), c.limit);
            EXPECT_GT(request->ReceivedBytes(), c.limit);
        } else {
            EXPECT_EQ(request->Result(), WebRequestResult::Success) << request->Error();
            // The rows that fit all serve the exact file, so the text can be compared with it
            // directly.
            EXPECT_EQ(request->Text(), exact);
        }
    }
}

// libcurl limits the headers of a response itself.
TEST(WebRequestLimitTest, EndlessHeadersStopTheTransfer) {
    testing_support::HostileServer hostile;
    auto request = Fetch(hostile.Url(testing_support::HostileServer::Answer::EndlessHeaders));
    EXPECT_EQ(request->Result(), WebRequestResult::ConnectionError);
    // Too many headers end the transfer as a connection error as well, but BodyTooLarge must stay
    // false, since it speaks of the body alone.
    EXPECT_FALSE(request->BodyTooLarge());
    EXPECT_NE(request->Error().find("headers"), std::string::npos) << request->Error();
}

}  // namespace
