// Tells print-through from a program. On a wound reel the signal of one layer of tape copies
// faintly onto the next, so a block is heard again a turn of the tape after it, 20 dB or more below
// itself.
//
// - A block whose level is below kPrintThroughLevel times that of the last block reported, and
//   which starts less than kPrintThroughSeconds after that block's end, is such a copy: it is not
//   reported, and later blocks are still measured against the block it copies.
// - Before any block has been reported, no block is print-through.
// - Positions are working-rate sample numbers, levels those of SignalCheck.
#ifndef TAPERIX_ROBUST_DECODER_PRINT_THROUGH_H_
#define TAPERIX_ROBUST_DECODER_PRINT_THROUGH_H_

namespace taperix::robust_decoder {

inline constexpr double kPrintThroughLevel = 0.3;
inline constexpr double kPrintThroughSeconds = 2.5;

class PrintThroughCheck {
 public:
  explicit PrintThroughCheck(double rate) : rate_(rate) {}

  // Whether a block of this level starting at start is print-through of the last one reported.
  bool IsCopy(double level, double start) const;
  // A block of this level, ending at end, was reported.
  void Reported(double level, double end);

 private:
  double rate_;
  double level_ = 0;  // of the last block reported; 0 before the first
  double end_ = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_PRINT_THROUGH_H_
