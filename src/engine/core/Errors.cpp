// Errors: exception descriptions for log lines.
#include "engine/core/Errors.h"

#include <stdexcept>

namespace eng {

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

}  // namespace eng
