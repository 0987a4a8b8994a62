/*
 * Fixed words for a byte's status and a block's end; the views point at string literals, so
 * callers may keep them.
 */
#include "tape/scan_result.h"

namespace taperix::tape {

std::string_view ToString(ByteStatus status) {
  switch (status) {
    case ByteStatus::kOk:
      return "ok";
    case ByteStatus::kParity:
      return "parity";
    case ByteStatus::kFrame:
      return "frame";
    case ByteStatus::kWeak:
      return "weak";
  }
  return "?";
}

std::string_view ToString(BlockEnd end) { return end == BlockEnd::kEnded ? "ended" : "cut off"; }

}  // namespace taperix::tape
