// Fuzz target: what the browser writes on its control pipe; each NUL-separated piece is a message. A
// command is pending for ids 1 and 2, and every command must complete exactly once.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

#include "FuzzInput.h"
#include "platform/webview/chromium/Connection.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::QuietLog();
    int toBrowser[2], fromBrowser[2];
    if (pipe2(toBrowser, O_CLOEXEC) != 0) return 0;
    if (pipe2(fromBrowser, O_CLOEXEC) != 0) {
        close(toBrowser[0]);
        close(toBrowser[1]);
        return 0;
    }
    int completions[2] = {0, 0};
    {
        plat::cdp::Connection connection(toBrowser[1], fromBrowser[0]);
        for (int& count : completions)
            connection.Send("Runtime.evaluate", nullptr, "",
                            [&count](const plat::cdp::CommandResult&) { ++count; });
        // Written whole, then end of file: the connection reads everything, then closes.
        std::size_t written = 0;
        while (written < size) {
            ssize_t n = write(fromBrowser[1], data + written, size - written);
            if (n <= 0) break;
            written += std::size_t(n);
        }
        close(fromBrowser[1]);
        while (connection.IsOpen() && connection.WaitForInbound(std::chrono::seconds(5))) connection.Poll();
        connection.Poll();
    }
    close(toBrowser[0]);
    if (completions[0] != 1 || completions[1] != 1) std::abort();
    return 0;
}
