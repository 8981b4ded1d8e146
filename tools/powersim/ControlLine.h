#pragma once
// One line of powersim's control socket as JSON. The JSON parser would take a NUL for the end of
// the text and keep the last of two equal keys: a line with either means more than one thing, and
// is no JSON text here.

#include <nlohmann/json.hpp>
#include <string>

namespace powersim::ControlLine {

// The line's JSON value; a discarded value when it is none.
nlohmann::json parse(const std::string& line);

}  // namespace powersim::ControlLine
