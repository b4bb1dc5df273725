// Errors: a readable text for a caught exception.
#pragma once

#include <exception>
#include <string>

namespace eng {

std::string DescribeException(const std::exception_ptr& error);

}  // namespace eng
