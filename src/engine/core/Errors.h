// Errors: a readable text for a caught exception, and calls whose failure is only logged.
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace eng {

std::string DescribeException(const std::exception_ptr& error);

// Logs the warning `what` + " => " + the description of `error`.
void LogFailure(const std::string& what, const std::exception_ptr& error);

// Runs `call`; whatever it throws is logged by LogFailure under `what`. True when it did not throw.
template <class Call>
bool RunLoggingFailure(const std::string& what, Call&& call) {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        LogFailure(what, std::current_exception());
        return false;
    }
}

// Runs `call` where a failure is expected and says nothing (a page's console lines, say, which would
// flood the log); true when it did not throw.
template <class Call>
bool RunIgnoringFailure(Call&& call) {
    try {
        std::forward<Call>(call)();
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace eng
