/*
 * Gives the fixed words for a byte's status, a block's end and a verdict, and derives that verdict
 * from a program's end, bytes and breaks.
 */
#include "format/decoded_program.h"

#include <algorithm>

namespace taperix::format {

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
    case ByteStatus::kLost:
      return "lost";
    case ByteStatus::kDisputed:
      return "disputed";
    case ByteStatus::kRepaired:
      return "repaired";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

std::string_view ToString(BlockEnd end) { return end == BlockEnd::kEnded ? "ended" : "cut off"; }

std::string_view ToString(Verdict verdict) {
  switch (verdict) {
    case Verdict::kOk:
      return "ok";
    case Verdict::kDamaged:
      return "damaged";
    case Verdict::kCutOff:
      return "cut off";
  }
  return "?";
}

Verdict VerdictOf(const DecodedProgram& program) {
  // Tested first, so a cut-off block with a parity error is still cut off, not damaged.
  if (program.end == BlockEnd::kCutOff) return Verdict::kCutOff;
  const bool all_ok =
      std::all_of(program.bytes.begin(), program.bytes.end(),
                  [](const DecodedByte& byte) { return byte.status == ByteStatus::kOk; });
  // Even a repaired byte makes the program damaged, and so does a break alone.
  return all_ok && program.breaks.empty() ? Verdict::kOk : Verdict::kDamaged;
}

}  // namespace taperix::format
