// Errors: exception descriptions for log lines.
#include "engine/core/Errors.h"

#include <stdexcept>

#include "engine/core/Log.h"

namespace eng {

// Rethrows the stored exception to learn its type: a std::exception gives its what() text, any
// other type a fixed phrase, and a null pointer an empty string.
std::string DescribeException(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "unknown exception";
    }
}

void LogFailure(const std::string& what, const std::exception_ptr& error) {
    Log::Warning(what + " => " + DescribeException(error));
}

}  // namespace eng
