/*
 * Compares a block's level and start with those stored by the last Reported call; both limits must
 * be met.
 */
#include "robust_decoder/print_through.h"

namespace taperix::robust_decoder {

bool PrintThroughCheck::IsCopy(double level, double start) const {
  return level_ != 0 && level < kPrintThroughLevel * level_ &&
         start - end_ < kPrintThroughSeconds * rate_;
}

void PrintThroughCheck::Reported(double level, double end) {
  level_ = level;
  end_ = end;
}

}  // namespace taperix::robust_decoder
