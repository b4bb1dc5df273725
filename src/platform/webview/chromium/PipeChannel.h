// PipeChannel: NUL-terminated text messages over a pair of pipe ends, moved by one I/O thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace plat::cdp {

// Everything the I/O thread received since the last Take(), and whether the channel has closed.
struct ChannelInbox {
    std::vector<std::string> messages;
    bool closed = false;
    std::string closeReason;
};

// Writes go to a queue that the I/O thread drains, so Write never blocks the caller on the pipe.
// Reads are split at NUL bytes. The channel closes on end of file, a read or write error, or Close().
class PipeChannel {
public:
    // Offered every message on the I/O thread as it arrives; a message it takes (returns true for)
    // is not queued for Take(). It may call Write().
    using InboundHook = std::function<bool(const std::string& message)>;

    // Takes ownership of both descriptors.
    PipeChannel(int writeFd, int readFd, InboundHook takeAtOnce = {});
    ~PipeChannel();
    PipeChannel(const PipeChannel&) = delete;
    PipeChannel& operator=(const PipeChannel&) = delete;

    // Queues one message (a NUL is appended); false once the channel has closed.
    bool Write(std::string text);
    ChannelInbox Take();
    // Blocks until Take() has something to return or the timeout passes; true if it has.
    bool WaitForInbox(std::chrono::milliseconds timeout);
    void Close(const std::string& reason);

private:
    void Run();
    bool ReadAvailable();
    bool WriteQueued();
    void SplitMessages();
    void MarkClosed(const std::string& reason);
    void Wake();

    int _writeFd;
    int _readFd;
    int _wakeFd;
    InboundHook _takeAtOnce;
    std::thread _thread;

    std::mutex _mutex;
    std::condition_variable _inboxReady;
    std::deque<std::string> _outbound;
    std::vector<std::string> _inbound;
    bool _closed = false;
    std::string _closeReason;

    // Owned by the I/O thread.
    std::string _readBuffer;
    std::string _writing;
    size_t _writtenBytes = 0;
};

}  // namespace plat::cdp
