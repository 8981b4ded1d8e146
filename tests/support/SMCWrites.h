/*
 * Picks the write calls out of a journal, in journal order, and renders each as its key and
 * decimal bytes, so a test can compare a whole sequence with a list of strings.
 */
#pragma once
// The writes a machine's SMC journal holds, as short texts: "BCLM 100", "CHTE 1,0,0,0".

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/Machine.h"

namespace testsupport {

inline std::vector<std::string> smcWrites(const platform::sim::Machine& machine) {
  constexpr std::uint8_t writeCommand = 6;
  std::vector<std::string> sent;
  for (const auto& entry : machine.journal()) {
    if (entry.event != platform::sim::SMCJournalEntry::Event::call || entry.command != writeCommand) continue;
    std::string text = entry.key + " ";
    // The size in the entry is capped by the bytes really held.
    for (std::uint32_t index = 0; index < entry.dataSize && index < entry.bytes.size(); ++index) {
      if (index > 0) text += ",";
      text += std::to_string(entry.bytes[index]);
    }
    sent.push_back(text);
  }
  return sent;
}

}  // namespace testsupport
