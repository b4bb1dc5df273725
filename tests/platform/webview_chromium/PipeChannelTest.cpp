// PipeChannel against a peer the test controls through real pipes: framing, large texts, closing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <memory>

#include "platform/webview/chromium/PipeChannel.h"

namespace {

using namespace std::chrono_literals;
using plat::cdp::ChannelInbox;
using plat::cdp::PipeChannel;

// Exercises a PipeChannel over two real pipes whose far ends the fixture holds, so the test plays
// the peer byte by byte. PeerWrites feeds raw bytes that Receive collects as messages, and
// PeerReads checks the raw bytes that Write produced. On the wire a text ends with a NUL byte, and
// the cases cover split writes, texts bigger than a pipe, and both ways a peer can go away.
// Waiting is bounded by this deadline, which applies to one wait at a time and not to a whole
// helper call.
constexpr auto DEADLINE = 10s;

// The far end of the channel: reads what the channel writes, writes what the channel reads.
class PipeChannelTest : public testing::Test {
protected:
    void SetUp() override {
        int toPeer[2], fromPeer[2];
        ASSERT_EQ(pipe2(toPeer, O_CLOEXEC), 0);
        ASSERT_EQ(pipe2(fromPeer, O_CLOEXEC), 0);
        _peerReads = toPeer[0];
        _peerWrites = fromPeer[1];
        // The channel takes its write end first, then its read end. The fixture keeps neither
        // descriptor and does not close them.
        _channel = std::make_unique<PipeChannel>(toPeer[1], fromPeer[0]);
    }
    void TearDown() override {
        _channel.reset();
        ClosePeerWrites();
        if (_peerReads >= 0) close(_peerReads);
    }

    void PeerWrites(const std::string& bytes) {
        // A blocking pipe write waits once the pipe is full, so a text larger than the pipe must
        // be sent from a second thread while the test receives.
        ASSERT_EQ(write(_peerWrites, bytes.data(), bytes.size()), ssize_t(bytes.size()));
    }
    void ClosePeerWrites() {
        if (_peerWrites >= 0) close(_peerWrites);
        _peerWrites = -1;
    }
    // Reads from the channel until `count` bytes have arrived.
    std::string PeerReads(size_t count) {
        std::string bytes;
        char chunk[65536];
        while (bytes.size() < count) {
            pollfd ready{_peerReads, POLLIN, 0};
            if (poll(&ready, 1, int(std::chrono::milliseconds(DEADLINE).count())) != 1) break;
            // Capping the read at what is still missing leaves later bytes in the pipe for a
            // following call. End of file, an error or a timeout ends the loop with a short
            // result, which the caller's comparison then reports.
            ssize_t got = read(_peerReads, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0) break;
            bytes.append(chunk, size_t(got));
        }
        return bytes;
    }
    // Collects messages until `count` have arrived or the channel closes.
    ChannelInbox Receive(size_t count) {
        ChannelInbox all;
        // One Take can hand over several messages, so the result may hold more than `count`.
        while (all.messages.size() < count && !all.closed && _channel->WaitForInbox(DEADLINE)) {
            ChannelInbox inbox = _channel->Take();
            for (auto& message : inbox.messages) all.messages.push_back(std::move(message));
            all.closed = inbox.closed;
            all.closeReason = inbox.closeReason;
        }
        return all;
    }

    int _peerReads = -1;
    int _peerWrites = -1;
    std::unique_ptr<PipeChannel> _channel;
};

TEST_F(PipeChannelTest, SplitsTheStreamAtNulBytesWhateverTheWriteBoundaries) {
    // The explicit lengths keep the NUL bytes, at which a plain C string would end. The first
    // write is 7 + 1 + 5 = 13 bytes and stops inside the second message; the two NULs in a row
    // later give an empty message.
    PeerWrites(std::string("{\"a\":1}\0{\"b\":", 13));
    PeerWrites(std::string("2}\0\0{\"c\":3}\0", 12));
    ChannelInbox inbox = Receive(4);
    EXPECT_EQ(inbox.messages, (std::vector<std::string>{"{\"a\":1}", "{\"b\":2}", "", "{\"c\":3}"}));
    EXPECT_FALSE(inbox.closed);
}

TEST_F(PipeChannelTest, CarriesTextsLargerThanThePipeBothWays) {
    const std::string large(3 * 1024 * 1024, 'x');
    // Nobody reads yet, so Write has to accept 3 MiB without waiting for the peer to drain the
    // pipe.
    ASSERT_TRUE(_channel->Write(large));
    ASSERT_TRUE(_channel->Write("after"));
    // One NUL follows the large text, and "after" with its NUL makes 6 more bytes.
    EXPECT_EQ(PeerReads(large.size() + 1 + 6), large + '\0' + "after" + '\0');

    std::thread peer([&] { PeerWrites(large + '\0'); });
    ChannelInbox inbox = Receive(1);
    peer.join();
    ASSERT_EQ(inbox.messages.size(), 1u);
    EXPECT_EQ(inbox.messages[0].size(), large.size());
}

TEST_F(PipeChannelTest, ThePeersEndOfFileClosesTheChannelAfterItsLastMessages) {
    PeerWrites(std::string("last\0unterminated", 17));
    ClosePeerWrites();
    // Asking for two messages when one is complete keeps Receive going until it sees the close.
    // The 12 bytes after the NUL have no terminator and are not delivered.
    ChannelInbox inbox = Receive(2);
    EXPECT_EQ(inbox.messages, std::vector<std::string>{"last"});
    EXPECT_TRUE(inbox.closed);
    EXPECT_EQ(inbox.closeReason, "pipe closed by the peer");
    EXPECT_FALSE(_channel->Write("refused"));
}

TEST_F(PipeChannelTest, WritingToAPeerThatStoppedReadingClosesInsteadOfKillingTheProcess) {
    close(_peerReads);
    // Stops TearDown from closing the same number again, which might by then belong to another
    // descriptor.
    _peerReads = -1;
    _channel->Write("into the void");
    // The peer's write end is still open, so the close seen here comes from the failed write and
    // not from an end of file. Such a write raises SIGPIPE, which by default ends the process.
    ChannelInbox inbox = Receive(1);
    EXPECT_TRUE(inbox.closed);
    EXPECT_FALSE(inbox.closeReason.empty());
}

}  // namespace
