// SmallFileSystem: tmpfs through mount(2), filled with one file written until ENOSPC.
#include "support/SmallFileSystem.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace testing_support {

namespace {
// Gives a test a tiny tmpfs whose space can be used up and won back through one filler file. A
// failed mount does not throw; it leaves a reason for the test to read, so check that the mount
// worked before filling or remounting.
constexpr const char* FILLER = "filler";
}

SmallFileSystem::SmallFileSystem(std::size_t bytes) : SmallFileSystem(bytes, {}) {}

SmallFileSystem::SmallFileSystem(std::size_t bytes, std::filesystem::path at) : _path(std::move(at)), _bytes(bytes) {
    if (_path.empty()) {
        _parent = std::make_unique<TempDir>();
        _path = *_parent / "small";
    }
    std::filesystem::create_directories(_path);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    if (::mount("tmpfs", _path.c_str(), "tmpfs", 0, options.c_str()) == 0) {
        _mounted = true;
    } else {
        _why = std::string("cannot mount a tmpfs here (") + std::strerror(errno) + ")";
    }
}

SmallFileSystem::~SmallFileSystem() {
    // A lazy unmount succeeds even with files still open, and it runs before the members go, so
    // the temporary folder is removed after the mount has left it.
    if (_mounted) ::umount2(_path.c_str(), MNT_DETACH);
}

void SmallFileSystem::Fill() {
    int descriptor = ::open((_path / FILLER).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (descriptor < 0) return;
    std::vector<char> block(4096, 'f');
    // Whole blocks go first for speed; single bytes then use up whatever a block no longer fits
    // into.
    while (::write(descriptor, block.data(), block.size()) > 0) {
    }
    // The last partial block too.
    while (::write(descriptor, block.data(), 1) > 0) {
    }
    ::close(descriptor);
}

void SmallFileSystem::Free() {
    // Removing a filler that was never written is no error.
    std::error_code ignored;
    std::filesystem::remove(_path / FILLER, ignored);
}

bool SmallFileSystem::SetReadOnly(bool readOnly) {
    const std::string options = "size=" + std::to_string(_bytes);
    unsigned long flags = MS_REMOUNT | (readOnly ? MS_RDONLY : 0);
    // Going read-only fails while a file there is open for writing.
    return ::mount("tmpfs", _path.c_str(), "tmpfs", flags, options.c_str()) == 0;
}

}  // namespace testing_support
