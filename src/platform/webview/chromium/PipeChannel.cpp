// PipeChannel: poll()-driven I/O thread moving NUL-terminated messages between queues and pipes.
#include "platform/webview/chromium/PipeChannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include "engine/core/MainThread.h"

namespace plat::cdp {
namespace {

// Moves messages between two queues and a pair of pipe ends on one thread that sleeps in poll().
// Write() queues a message and signals an eventfd, which brings the thread out of poll() so that
// WriteQueued() can send it; incoming bytes gather in _readBuffer until SplitMessages() cuts out
// whole messages for the hook or for Take(). _mutex guards both queues and the closed state, while
// the read buffer and the half-written message belong to the thread and need no lock. Closing is
// one-way: MarkClosed() stores the first reason, and Run() ends once it sees the flag.
constexpr size_t READ_CHUNK = 64 * 1024;

void SetNonBlocking(int fd) {
    int flags = fcntl(fd, F_GETFL);
    if (flags >= 0) fcntl(fd, F_SETFL, flags | O_NONBLOCK);
}

// A write to a pipe whose reader has gone raises SIGPIPE in the writing thread; blocked here, the
// write fails with EPIPE instead and the process lives on.
void BlockSigpipeInThisThread() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

// A blocked SIGPIPE stays pending after the failed write. The zero timeout makes sigtimedwait take
// it without waiting, and the loop ends when none is left.
void DiscardPendingSigpipe() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGPIPE);
    timespec zero{};
    while (sigtimedwait(&set, nullptr, &zero) == SIGPIPE) {
    }
}

std::string ErrnoText(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

PipeChannel::PipeChannel(int writeFd, int readFd, InboundHook takeAtOnce)
    : _writeFd(writeFd),
      _readFd(readFd),
      _wakeFd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      _takeAtOnce(std::move(takeAtOnce)) {
    // ReadAvailable() and WriteQueued() loop until EAGAIN; on a blocking descriptor they would
    // hang there and the thread would no longer notice Close().
    SetNonBlocking(_writeFd);
    SetNonBlocking(_readFd);
    _thread = std::thread([this] { Run(); });
}

// The order matters: Close() makes Run() return, join() waits for that, and only then are the
// descriptors closed. Closed earlier, their numbers could be reused while the thread still polls
// them. It must not run on the I/O thread, which cannot join itself.
PipeChannel::~PipeChannel() {
    Close("channel closed");
    _thread.join();
    close(_writeFd);
    close(_readFd);
    close(_wakeFd);
}

bool PipeChannel::Write(std::string text) {
    {
        std::lock_guard lock(_mutex);
        if (_closed) return false;
        text.push_back('\0');
        _outbound.push_back(std::move(text));
    }
    Wake();
    return true;
}

ChannelInbox PipeChannel::Take() {
    std::lock_guard lock(_mutex);
    ChannelInbox inbox;
    inbox.messages.swap(_inbound);
    // The closed state is copied, not reset, so each Take() after the close reports it again,
    // along with messages that arrived before it.
    inbox.closed = _closed;
    inbox.closeReason = _closeReason;
    return inbox;
}

bool PipeChannel::WaitForInbox(std::chrono::milliseconds timeout) {
    std::unique_lock lock(_mutex);
    return _inboxReady.wait_for(lock, timeout, [this] { return !_inbound.empty() || _closed; });
}

void PipeChannel::Close(const std::string& reason) {
    MarkClosed(reason);
    Wake();
}

void PipeChannel::MarkClosed(const std::string& reason) {
    {
        std::lock_guard lock(_mutex);
        // The first reason wins: the destructor's "channel closed" does not replace an earlier
        // "pipe closed by the peer".
        if (_closed) return;
        _closed = true;
        _closeReason = reason;
        _outbound.clear();
    }
    _inboxReady.notify_all();
}

void PipeChannel::Wake() {
    uint64_t one = 1;
    [[maybe_unused]] auto written = write(_wakeFd, &one, sizeof one);
}

void PipeChannel::Run() {
    BlockSigpipeInThisThread();
    for (;;) {
        bool wantWrite;
        {
            std::lock_guard lock(_mutex);
            if (_closed) return;
            // POLLOUT is asked for only while bytes wait. A pipe with room is always writable, so
            // asking for it when idle would turn the loop into a busy one. Errors and hang-ups are
            // reported by poll() even with no events requested.
            wantWrite = _writtenBytes < _writing.size() || !_outbound.empty();
        }
        pollfd fds[3] = {
            {_readFd, POLLIN, 0}, {_writeFd, short(wantWrite ? POLLOUT : 0), 0}, {_wakeFd, POLLIN, 0}};
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR) continue;
            MarkClosed(ErrnoText("poll"));
            return;
        }
        if (fds[2].revents & POLLIN) {
            uint64_t count;
            [[maybe_unused]] auto drained = read(_wakeFd, &count, sizeof count);
        }
        // Tests for any event, not just POLLIN: after a hang-up the read drains what is left and
        // then returns 0, which closes the channel.
        if (fds[0].revents && !ReadAvailable()) return;
        if (fds[1].revents & (POLLERR | POLLHUP)) {
            MarkClosed("pipe closed by the peer");
            return;
        }
        if (fds[1].revents && !WriteQueued()) return;
    }
}

// Reads what the pipe holds; false once the channel has closed (end of file or error).
bool PipeChannel::ReadAvailable() {
    char chunk[READ_CHUNK];
    for (;;) {
        ssize_t count = read(_readFd, chunk, sizeof chunk);
        if (count > 0) {
            _readBuffer.append(chunk, size_t(count));
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        bool wouldBlock = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
        // Split before closing, so that whole messages received just ahead of the end of file
        // still reach the inbox.
        SplitMessages();
        if (wouldBlock) return true;
        MarkClosed(count == 0 ? "pipe closed by the peer" : ErrnoText("read"));
        return false;
    }
}

void PipeChannel::SplitMessages() {
    std::vector<std::string> complete;
    size_t start = 0;
    // With "ab\0c\0de" in the buffer, this yields "ab" and "c" and leaves start at 5; the erase
    // below then keeps "de" until its terminator arrives.
    for (size_t end; (end = _readBuffer.find('\0', start)) != std::string::npos; start = end + 1) {
        std::string message(_readBuffer, start, end - start);
        // The hook runs without _mutex held, which is what lets it call Write() without a
        // deadlock.
        if (!_takeAtOnce || !_takeAtOnce(message)) complete.push_back(std::move(message));
    }
    _readBuffer.erase(0, start);
    if (complete.empty()) return;
    {
        std::lock_guard lock(_mutex);
        for (auto& message : complete) _inbound.push_back(std::move(message));
    }
    _inboxReady.notify_all();
    // The frame loop may be asleep waiting for input: the messages are for its next frame.
    eng::MainThread::Wake();
}

// Writes queued messages until the pipe is full; false once the channel has closed.
bool PipeChannel::WriteQueued() {
    for (;;) {
        // Both are 0 at first, so the first pass fetches a message. After a partial write, say 4
        // of 10 bytes, the next write goes on at offset 4, even if that is in a later call.
        if (_writtenBytes == _writing.size()) {
            std::lock_guard lock(_mutex);
            if (_outbound.empty()) return true;
            _writing = std::move(_outbound.front());
            _outbound.pop_front();
            _writtenBytes = 0;
        }
        ssize_t count = write(_writeFd, _writing.data() + _writtenBytes, _writing.size() - _writtenBytes);
        if (count >= 0) {
            _writtenBytes += size_t(count);
            continue;
        }
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
        if (errno == EPIPE) DiscardPendingSigpipe();
        MarkClosed(ErrnoText("write"));
        return false;
    }
}

}  // namespace plat::cdp
