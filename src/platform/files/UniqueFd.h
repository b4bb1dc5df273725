// UniqueFd: the one owner of a file descriptor, which closes it when it goes; UniquePipe: both ends
// of a pipe so owned.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <utility>

namespace plat {

class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : _fd(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : _fd(other.Release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) Reset(other.Release());
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { Reset(); }

    int Get() const { return _fd; }
    bool IsValid() const { return _fd >= 0; }
    // Hands the descriptor to a new owner; this one holds none afterwards.
    int Release() { return std::exchange(_fd, -1); }
    // Closes the descriptor held (if any) and holds `fd` instead.
    void Reset(int fd = -1) {
        if (_fd >= 0) ::close(_fd);
        _fd = fd;
    }

private:
    int _fd = -1;
};

struct UniquePipe {
    UniqueFd read;
    UniqueFd write;

    // A new close-on-exec pipe; false (errno set, both ends invalid) when none can be made.
    bool Open() {
        int ends[2];
        if (pipe2(ends, O_CLOEXEC) != 0) return false;
        read.Reset(ends[0]);
        write.Reset(ends[1]);
        return true;
    }
};

}  // namespace plat
