#pragma once
// Waiting for another process to do something (write a file, end). The timeout is only a safety
// net against a hang; the condition is looked at every few milliseconds.

#include <chrono>
#include <functional>

namespace testsupport {

// Whether `condition` held before `timeout` of real time ran out.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

}  // namespace testsupport
