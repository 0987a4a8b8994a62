// Merging takes: several scans of the same program (saved twice, played twice, on other decks or
// at other speeds), each damaged somewhere else, into one program that is as whole as the takes
// together allow.
//
// Contract
// - takes are the tape scan's programs, in the order the user gave them; a take is named by its
//   index there. At least one is needed (std::invalid_argument otherwise).
// - The takes are lined up by their codes alone (merge/step_alignment.h), the take with the most
//   ok steps first, so lost steps, breaks whose step count was a guess, and takes read at other
//   speeds or from other places line up.
// - Each merged step takes its byte from the takes that read it ok, from the one with the
//   highest confidence among them. Where ok takes read different codes the step is
//   format::ByteStatus::kDisputed, and its source lists every code they read; its code is the one
//   most of them read, on a tie the one of a take with no damaged step within three steps of it
//   (next to a splice a scan may read a frame ok and wrong), then of the most confident. Where no
//   take read it ok, it takes the most confident repaired byte (an ok byte always wins over a
//   repaired one), else the most confident byte that is not lost, else a lost one.
// - A step only lost steps stand for, where a take that read that stretch has no step, is
//   dropped: it is the guessed length of a break that another take read whole.
// - Every byte keeps its code, confidence, status and positions (samples of its own take's
//   recording); steps are numbered from -7 again and their tables follow the codes. Breaks are
//   the runs of merged steps not ok that hold a lost one; a run's count is known unless a byte in
//   it came from a break of unknown count.
// - Lead-in, positions, speed and parity of the program are those of the take with the most ok
//   steps; it ended when any take ended at its end marker.
// - A take whose ok steps disagree with the others' at more than a few places (two, or one in
//   eight of those that agree), or that has a step more or less where both sides read ok around
//   it, is not a take of the same program: MergeTakes throws DifferentPrograms.
#ifndef TAPERIX_MERGE_TAKE_MERGER_H_
#define TAPERIX_MERGE_TAKE_MERGER_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "format/decoded_program.h"

namespace taperix::merge {

// Where a merged byte came from.
struct ByteSource {
  std::size_t take = 0;  // index into the takes
  int take_step = 0;     // its step in that take
  // A disputed step: every code an ok take read there, in the order the takes were given, each
  // once. Empty otherwise.
  std::vector<std::uint8_t> disputed_codes;
};

struct MergedProgram {
  format::DecodedProgram program;
  std::vector<ByteSource> sources;  // one per program.bytes
  std::size_t main_take = 0;        // the take the program's lead-in, speed and parity are from
};

// A take that is not of the program the others hold.
class DifferentPrograms : public std::runtime_error {
 public:
  DifferentPrograms(std::size_t take, std::size_t against, int agreeing, int differing);

  std::size_t take() const { return take_; }
  std::size_t against() const { return against_; }  // the take the merge is built on
  int agreeing() const { return agreeing_; }        // steps both read ok with the same code
  // Steps read ok by both with different codes, or by one between steps where the other has
  // none.
  int differing() const { return differing_; }

 private:
  std::size_t take_;
  std::size_t against_;
  int agreeing_;
  int differing_;
};

MergedProgram MergeTakes(std::span<const format::DecodedProgram> takes);

}  // namespace taperix::merge

#endif  // TAPERIX_MERGE_TAKE_MERGER_H_
