// PinCheck: compares a typed PIN with the expected one without stalling a frame — the salted hash
// of the stored form is computed on a worker thread; plain digits are compared at once.
#pragma once

#include <string>

#include "engine/core/Task.h"

// True when `typed` is the PIN that `expected` records (plain digits or the stored hashed form).
eng::Task<bool> MatchesPinAsync(const std::string& expected, const std::string& typed);
