#pragma once
#include <string>
#include <string_view>

namespace tarvolo {

// What stays of a finding when its figures change: its icon and its words, every run of digits
// (and the decimal points between them) written as '#'. "firefox is the busiest (2.5 cores)" and
// "firefox is the busiest (3.1 cores)" have one shape, so a finding that held is counted as one.
std::string textShape(std::string_view icon, std::string_view text);

} // namespace tarvolo
