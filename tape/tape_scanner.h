// The robust tape decoder: finds every program on a recording of the cassette interface, however
// the tape was played, and reads its bytes with a measure of how sure each one is.
//
// Output contract
// - Input: float samples of one channel at any rate from 8 kHz up, fed in blocks of any size and
//   numbered consecutively from 0 across all calls to Feed. Level, DC offset and polarity do not
//   matter.
// - A program is reported once its block has ended, in the order of the recording: TakePrograms
//   hands out the programs completed so far, Finish the rest. A program is reported only after a
//   steady lead-in (by default at least 0.5 s of one tone between 0.8 and 1.2 times 2400 Hz) and
//   with at least 8 frames whose start and stop bits are right, half of its frames at least;
//   speech, music, noise, hum, clicks and silence give none.
// - Positions are sample numbers of the input (first and last sample, both inside the stretch),
//   within a tenth of a bit for the bytes, within a few milliseconds for the lead-in's start.
// - speed is the lead-in's frequency over 2400 Hz: the machines' own tones (2340 Hz) on a deck at
//   the right speed read 0.975.
// - bytes start at step -7 (the first of the eight leading bytes) and go on step by step, one per
//   frame read, including frames that fail their checks (status kFrame) so that later steps keep
//   their numbers. table is the token table in force for the step: 0, switched by every escape
//   code 0x2B before that code's own step is stored, as the Analyse command does.
// - A block ends with kEnded right after the end marker (255, then 0, with the 0 at step 9 or
//   later), and with kCutOff where the signal is lost for bad_frames_to_end frames in a row (its
//   level falls away, or the lead-in or trailer tone goes on), where eight frames in a row fail
//   their checks (the frames after the last good one are not reported), after max_block_bytes
//   bytes, or where the recording ends. After a block the scan looks for the next lead-in.
// - parity is the sense that more of the block's frames agree with; a byte that disagrees has
//   status kParity. status kWeak: every check passed, but the smallest margin of its bits,
//   confidence ((high - low) / (high + low) of the tones' amplitudes), is below weak_margin.
// - Memory does not grow with the length of the recording, only with the bytes of a block.
#ifndef TAPERIX_TAPE_TAPE_SCANNER_H_
#define TAPERIX_TAPE_TAPE_SCANNER_H_

#include <cstdint>
#include <span>
#include <vector>

#include "tape/block_assembler.h"
#include "tape/decimator.h"
#include "tape/frame_reader.h"
#include "tape/high_pass.h"
#include "tape/lead_in_detector.h"
#include "tape/sample_store.h"
#include "tape/scan_result.h"
#include "tape/tone_correlator.h"

namespace taperix::tape {

inline constexpr double kNominalHighHz = 2400.0;

struct ScanOptions {
  double min_lead_in_seconds = 0.5;
  double lowest_speed = 0.8;  // lead-in frequencies accepted, relative to 2400 Hz
  double highest_speed = 1.2;
  double weak_margin = 0.1;
  int bad_frames_to_end = 4;
  int min_good_frames = 8;
  std::size_t max_block_bytes = 65536;
};

class TapeScanner {
 public:
  explicit TapeScanner(double sample_rate, ScanOptions options = {});

  void Feed(std::span<const float> samples);
  std::vector<TapeProgram> TakePrograms();
  std::vector<TapeProgram> Finish();

  // The rate the stages after the first low-pass work at, and its ratio to the input's.
  double working_rate() const { return rate_; }
  int decimation() const { return decimator_.factor(); }

 private:
  enum class State { kSearchingLeadIn, kSearchingStartBit, kReadingFrames };

  void Work(std::span<float> samples);
  void Advance(bool at_end);
  bool SearchLeadIn();
  bool SearchStartBit(bool at_end);
  bool ReadNextFrame(bool at_end);
  // Both tones over the kLeadInBits bits before position, in the loaded correlator.
  ToneLevels BitsBefore(double position) const;
  // The likeliest start bit edge in [from, to): the correlator must hold a bit more either side.
  double BestEdge(double from, double to) const;
  void StartFrames(const FrameReading& first);
  // Looks for the first frame's start again, wider, and begins the block anew from there; false
  // when that finds no other start that passes the checks.
  bool Retime();
  // Reads the block's only frame again where the good second one, at second_start, puts it.
  void MoveFirstFrame(double second_start);
  static bool LooksLikeLeadIn(const FrameReading& frame);
  // Puts frames that noise hid before the block's first in front of it.
  void ExtendBackwards();
  // Where the first end marker from step 9 on ends: the index of its 0 in frames_, or 0.
  std::size_t FirstEndMarker() const;
  void Push(const FrameReading& frame);
  BlockFrame ToBlockFrame(const FrameReading& frame) const;
  void EndBlock(BlockEnd end);
  void ResumeStartBitSearch(double position);
  void BackToLeadInSearch(double position);
  // Loads the correlator with [from, to) at the tones that fit bit_length.
  void LoadTones(double from, double to, double bit_length);
  std::int64_t ToInput(double working) const;

  ScanOptions options_;
  Decimator decimator_;
  double rate_;
  HighPass high_pass_;
  SampleStore store_;
  LeadInDetector detector_;
  ToneCorrelator tones_;
  double longest_bit_;  // at the lowest speed
  State state_ = State::kSearchingLeadIn;
  std::vector<float> scratch_;
  bool finished_ = false;

  // The lead-in being followed.
  LeadInFound lead_in_;
  double lead_level_ = 0;
  double cursor_ = 0;          // next start bit position to try
  double last_high_tone_ = 0;  // where the lead-in tone was last heard
  int false_starts_ = 0;
  double trigger_ = 0;              // where the last start bit was taken to be near
  double min_edge_ = 0;             // no start bit before this: one there proved false
  bool tried_lead_in_end_ = false;  // a block was tried where the lead-in ended

  // The block being read.
  std::vector<BlockFrame> frames_;
  double bit_length_ = 0;
  double next_start_ = 0;
  double level_ = 0;
  int good_frames_ = 0;
  int bad_run_ = 0;       // frames in a row that failed their checks
  int lost_run_ = 0;      // frames in a row without the signal
  bool retimed_ = false;  // the first frame's start was looked for again
  double first_start_ = 0;

  std::vector<TapeProgram> done_;
};

// Scans a whole recording held in memory.
std::vector<TapeProgram> ScanSamples(std::span<const float> samples, double sample_rate,
                                     ScanOptions options = {});

}  // namespace taperix::tape

#endif  // TAPERIX_TAPE_TAPE_SCANNER_H_
