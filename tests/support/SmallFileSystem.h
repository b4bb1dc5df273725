// SmallFileSystem: a small tmpfs the test mounts (as root), to fill up or to make read-only.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>

#include "support/TempDir.h"

namespace testing_support {

class SmallFileSystem {
public:
    // Mounts a tmpfs of `bytes` on a fresh folder; Mounted() is false (Why() says why) where
    // mounting is not allowed.
    explicit SmallFileSystem(std::size_t bytes);
    // The same on the folder `at` (made when missing), for a program's data folder.
    SmallFileSystem(std::size_t bytes, std::filesystem::path at);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return _mounted; }
    const std::string& Why() const { return _why; }
    const std::filesystem::path& Path() const { return _path; }

    // Fills every free byte with a filler file; Free() removes it.
    void Fill();
    void Free();
    // Remounts the file system read-only or writable again.
    bool SetReadOnly(bool readOnly);

private:
    std::unique_ptr<TempDir> _parent;  // when no folder was given
    std::filesystem::path _path;
    std::size_t _bytes;
    bool _mounted = false;
    std::string _why;
};

}  // namespace testing_support
