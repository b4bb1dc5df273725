// BrokenBrowsers: the scripts, written as executable files.
#include "support/BrokenBrowsers.h"

#include <fstream>

namespace testing_support {
namespace {

// Puts script texts on disk as executable files and returns their paths, so a test can start them
// in place of a browser. The shell script ends at once with status 0. The Python one gathers input
// until a NUL completes a command, so a command split over two reads is still answered once and
// whole.
std::filesystem::path WriteProgram(const std::filesystem::path& file, const char* text) {
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that is flushed and closed when this statement ends; Linux refuses
    // to execute a file that is still open for writing.
    std::ofstream(file) << text;
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file;
}

// Reads NUL-ended commands from fd 3 and writes NUL-ended replies to fd 4, until the app closes the pipe.
constexpr const char* PAGELESS_BROWSER = R"PY(#!/usr/bin/env python3
import json, os
commands, replies, pending = 3, 4, b''
while True:
    chunk = os.read(commands, 65536)
    if not chunk:
        break
    pending += chunk
    while b'\0' in pending:
        text, pending = pending.split(b'\0', 1)
        command = json.loads(text)
        reply = {'id': command['id'], 'result': {}}
        if command.get('method') == 'Target.createTarget':
            reply = {'id': command['id'], 'error': {'code': -32000, 'message': 'Failed to open a new tab'}}
        os.write(replies, json.dumps(reply).encode() + b'\0')
        if command.get('method') == 'Browser.close':
            raise SystemExit(0)
)PY";

}  // namespace

std::filesystem::path ExitingBrowser(const std::filesystem::path& folder) {
    return WriteProgram(folder / "exiting-browser", "#!/bin/sh\nexit 0\n");
}

std::filesystem::path PagelessBrowser(const std::filesystem::path& folder) {
    return WriteProgram(folder / "pageless-browser", PAGELESS_BROWSER);
}

}  // namespace testing_support
