// A decoded program: what either decoder read of one block, byte by byte, and how far each byte
// can be trusted. The tape scan (robust_decoder/) produces it for every program it finds, the faithful
// Analyse (faithful_decoder/) for the one block it reads; the listing, the token texts and the program
// text are made from it alone (tokens/program_presentation.h), whichever decoder read it.
//
// Positions are sample numbers counted from the first sample of the recording's data (0), one
// per frame of the file (one frame holds one sample per channel): for the tape scan the frames of
// the original recording; for Analyse, which reads 8-bit mono files, the data index i of the
// sample at byte data_start + i of the file.
#ifndef TAPERIX_FORMAT_DECODED_PROGRAM_H_
#define TAPERIX_FORMAT_DECODED_PROGRAM_H_

#include <cstdint>
#include <string_view>
#include <vector>

#include "format/frame.h"

namespace taperix::format {

enum class ByteStatus {
  kOk,
  kParity,  // the parity bit disagrees with the block's parity sense
  kFrame,   // the start bit or a stop bit is wrong
  kWeak,    // decided, but some bit's margin is below the weak limit
  kLost,    // the frame is missing: the signal was lost there, or a break took it
  // Takes of the program read this step ok but with different codes. A scan of one recording
  // never gives it; merging takes does (merge/take_merger.h).
  kDisputed,
  // The parity bit disagreed, and one bit was far less sure than the others: that bit was
  // flipped, which makes the parity hold. Most likely right, but never as sure as ok.
  kRepaired,
};

enum class BlockEnd {
  kEnded,   // at the end marker (255, then 0, from step 9 on)
  kCutOff,  // the signal was lost before an end marker
};

// How far a program can be trusted: ok only when it ended at its end marker with every byte ok.
enum class Verdict {
  kOk,
  kDamaged,  // ended, but some byte is not ok or lost
  kCutOff,   // the signal was lost before an end marker
};

// Where the frames of a block lost their timing and were found again after it.
struct BlockBreak {
  int first_step = 0;  // the break's first step
  int steps = 0;       // steps it holds, each lost or not ok
  // False when the frames after the break do not lie on the grid of those before (the tape was
  // cut there, or the speed jumped): how many steps the break holds is then a guess, and the steps
  // after it may be numbered off.
  bool count_known = true;
};

struct DecodedByte {
  int step = 0;                   // numbered by the block's rules (format/block.h)
  std::uint8_t code = 0;          // the eight data bits
  std::uint8_t table = 0;         // token table in force for this step: kCodeTable or kAlphaTable
  std::int64_t first_sample = 0;  // first sample of the frame (its start bit)
  std::int64_t last_sample = 0;   // last sample of the frame (its second stop bit)
  double confidence = 0;          // margin of the weakest of the frame's twelve bits, 0..1
  ByteStatus status = ByteStatus::kOk;

  friend bool operator==(const DecodedByte&, const DecodedByte&) = default;
};

struct DecodedProgram {
  std::int64_t lead_in_first = 0;  // first sample of the lead-in tone
  std::int64_t lead_in_last = 0;   // last sample before the first start bit
  std::int64_t data_first = 0;     // first sample of the first frame
  std::int64_t data_last = 0;      // last sample of the last frame
  double speed = 1;                // lead-in frequency over the nominal 2400 Hz
  ParitySense parity = ParitySense::kEven;
  BlockEnd end = BlockEnd::kEnded;
  // From step -7 on, one per step, so that bytes[k] is step k - 7 (format::StepOfIndex).
  std::vector<DecodedByte> bytes;
  std::vector<BlockBreak> breaks;  // in the order of the block
};

// "ok", "parity", "frame", "weak", "lost", "disputed", "repaired".
std::string_view ToString(ByteStatus status);
// "ok", "damaged", "cut off".
std::string_view ToString(Verdict verdict);
// The program's verdict: cut off when its block was, damaged when a byte is not ok, else ok.
Verdict VerdictOf(const DecodedProgram& program);
// "ended", "cut off".
std::string_view ToString(BlockEnd end);

}  // namespace taperix::format

#endif  // TAPERIX_FORMAT_DECODED_PROGRAM_H_
