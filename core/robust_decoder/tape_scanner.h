// The robust tape decoder: finds every program on a recording of the cassette interface, however
// the tape was played, and reads its bytes with a measure of how sure each one is.
//
// Output contract
// - Input: float samples of one channel at any rate from 8 kHz up, fed in blocks of any size and
//   numbered consecutively from 0 across all calls to Feed. Level, DC offset and polarity do not
//   matter.
// - A program is reported once its block has ended, in the order of the recording: TakePrograms
//   hands out the programs completed so far, Finish the rest. A program is reported only after a
//   steady lead-in (by default at least 0.5 s of one tone from 0.8 times the machines' own
//   2340.6 Hz to 1.2 times the nominal 2400 Hz, 1872 to 2880 Hz, with 2 % to spare) and
//   with at least 8 frames whose start and stop bits are right, half of its frames at least;
//   speech, music, noise, hum, clicks and silence give none.
// - Positions are sample numbers of the input (first and last sample, both inside the stretch),
//   within a tenth of a bit for the bytes, within a few milliseconds for the lead-in's start.
// - speed is the lead-in's frequency over 2400 Hz: the machines' own tones (2340 Hz) on a deck at
//   the right speed read 0.975.
// - bytes start at step -7 (the first of the eight leading bytes) and go on step by step, one per
//   frame read, including frames that fail their checks (status kFrame) so that later steps keep
//   their numbers. table is the token table in force for the step: 0, switched by every escape
//   code before that code's own step is stored (format/block.h), as the Analyse command does.
// - A block ends with kEnded right after the end marker (255, then 0, with the 0 at step 9 or
//   later, neither of them kLost). Where its frames lose their timing (the signal is lost for
//   bad_frames_to_end frames in a row: its level falls away, or the lead-in or trailer tone goes
//   on; or eight frames in a row fail their checks), the frames after the break are looked for
//   (FindFramesAfterBreak): the block goes on with them, the break's steps are reported (status
//   kLost for frames that are missing or held no signal, the break in breaks), and later steps keep
//   their numbers. Where none follow, the block ends there with kCutOff (the frames after the last
//   good one are not reported); also after max_block_bytes bytes, or where the recording ends. A
//   frame that has lost the signal has status kLost wherever it is. After a block the scan looks
//   for the next lead-in: frames without a lead-in of their own never start a program, and a block
//   10 dB or more fainter than the one before that starts within 2.5 s of its end is print-through
//   (a faint copy of it from the tape's next layer), not a program.
// - parity is the sense that more of the block's frames agree with; a byte that disagrees has
//   status kParity. status kWeak: every check passed, but the smallest margin of its bits,
//   confidence ((high - low) / (high + low) of the tones' amplitudes, or where a block's tones are
//   out of balance, where they lie between a 0's and a 1's: tone_projection.h), is below
//   weak_margin.
// - Memory does not grow with the length of the recording, only with the bytes of a block.
//
// The scanner is a driver over stages with one job each: WorkingSignal (the samples at the
// working rate, and whether the recording has ended), LeadInDetector (a steady tone),
// StartBitFinder with LeadInFollower (the first frame after the lead-in), FrameTimer (where each
// further frame starts), SignalCheck and block_check (what each frame is, whether the block goes
// on and is one), BlockFrames (the frames as they are taken), block_repair (its first frames),
// FindFramesAfterBreak and FillBreak (break_bridge: the frames after a break, and its steps),
// ReadWithToneBalance (tone_balance: its bits read again where its tones are out of balance),
// EqualizeEchoes (echo_equalizer: and then without the echoes a room adds),
// AssembleProgram (block_assembler: its bytes), PrintThroughCheck (a faint copy of the block
// before) and sample_keeping (which samples are still needed). The driver only moves between its
// states on what the stages say.
#ifndef TAPERIX_ROBUST_DECODER_TAPE_SCANNER_H_
#define TAPERIX_ROBUST_DECODER_TAPE_SCANNER_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "format/decoded_program.h"
#include "format/tones.h"
#include "robust_decoder/block_assembler.h"
#include "robust_decoder/block_check.h"
#include "robust_decoder/block_frames.h"
#include "robust_decoder/break_bridge.h"
#include "robust_decoder/frame_reader.h"
#include "robust_decoder/frame_timer.h"
#include "robust_decoder/lead_in_detector.h"
#include "robust_decoder/print_through.h"
#include "robust_decoder/start_bit_finder.h"
#include "robust_decoder/tone_projection.h"
#include "robust_decoder/working_signal.h"

namespace taperix::robust_decoder {

struct ScanOptions {
  double min_lead_in_seconds = 0.5;
  // Lead-in frequencies accepted: from lowest_speed times the machines' own tone to
  // highest_speed times the nominal one.
  double lowest_speed = 0.8;
  double highest_speed = 1.2;
  double weak_margin = 0.1;
  int bad_frames_to_end = 4;
  int min_good_frames = 8;
  std::size_t max_block_bytes = 65536;
  // Reads the bits of a block whose tones are out of balance (a room that favours one tone) by the
  // levels its start and stop bits show for a 0 and a 1 (tone_projection.h): a block that no bit
  // of the low tone starts is tried where the lead-in's tone fell away (start_bit_finder.h), and a
  // troubled block's bits are read again so once it has ended (tone_balance.h).
  bool balance_tones = true;
  // Reads every troubled block's bits again with the echoes of the bits before taken out
  // (echo_equalizer.h). Off by default: on a clean tape with parity bits recorded wrong it may
  // flip a sure bit to make a parity hold (tests/cli/golden, scan-synth step 8). A block whose
  // tones are out of balance came through a room, and with balance_tones its echoes are taken out
  // all the same.
  bool equalize_echoes = false;
  // A byte's confidence is the chance byte_trust.h gives its code, mapped to how often codes
  // given that chance were right (confidence_calibration.h); off, that chance itself, which is
  // what the map is fitted to.
  bool calibrate_confidence = true;
};

// The range of lead-in frequencies the scan accepts for these options, a little wider than the
// speeds' range on either side: a tape played right at the end of the range measures a little
// beyond it now and then. A program's speed times format::kNominalHighHz lies within it.
double LowestLeadInHz(const ScanOptions& options);
double HighestLeadInHz(const ScanOptions& options);

class TapeScanner {
 public:
  explicit TapeScanner(double sample_rate, ScanOptions options = {});

  void Feed(std::span<const float> samples);
  std::vector<format::DecodedProgram> TakePrograms();
  std::vector<format::DecodedProgram> Finish();

  // The frames of the block being read, before it has ended: for a view that shows a program as
  // it arrives. Empty outside a block. A block may still turn out to be no program (too few good
  // frames, print-through) and is then never handed out.
  std::span<const BlockFrame> BlockInProgress() const;
  // The rate the stages after the first low-pass work at, and its ratio to the input's.
  double working_rate() const { return signal_.rate(); }
  int decimation() const { return signal_.decimation(); }

 private:
  enum class State { kSearchingLeadIn, kSearchingStartBit, kReadingFrames, kBridgingBreak };

  // Runs the stages as far as the samples so far take them (to the end once the signal is
  // complete). Each step returns false where it waits for samples.
  void Advance();
  bool SearchLeadIn();
  bool SearchStartBit();
  bool ReadNextFrame();
  void TakeFailedFrame(const FrameReading& frame, bool lost);
  void TakeGoodFrame(const FrameReading& frame);
  void EndIfDone();
  bool BridgeBreak();
  // rule: how the block's bits are read, where not by the stronger tone (start_bit_finder.h).
  void StartBlock(const FrameReading& first, const std::optional<ToneProjection>& rule);
  // Moves the block's projection with the known bits of a frame that passed its checks.
  void FollowTones(const FrameReading& frame);
  const std::optional<ToneProjection>& rule_of_block() const { return signal_.bit_rule(); }
  // failed_tail: the failed frames at the end, which are not the block's if it is cut off.
  void EndBlock(format::BlockEnd end, int failed_tail);
  void ResumeStartBitSearch(double position);
  void BackToLeadInSearch(double position);
  // The samples before this are needed no more.
  double OldestNeeded() const;

  ScanOptions options_;
  WorkingSignal signal_;
  LeadInDetector detector_;
  StartBitFinder start_bit_;
  FrameTimer timer_;
  SignalCheck check_;
  PrintThroughCheck print_through_;
  double longest_bit_;  // at the lowest speed
  State state_ = State::kSearchingLeadIn;

  LeadInFound lead_in_;      // the lead-in being followed
  BlockFrames frames_;       // the block being read
  double first_start_ = 0;   // of its first frame
  bool retimed_ = false;     // its first frame's start was looked for again
  double bridged_to_ = 0;    // where the block went on after its last break
  KnownBitSums known_bits_;  // of the block's good frames, the older ones faded
  KnownBitSums block_bits_;  // of all its good frames
  int frames_failed_ = 0;    // of the block, with the signal there
  std::vector<format::DecodedProgram> done_;
};

// Scans a whole recording held in memory.
std::vector<format::DecodedProgram> ScanSamples(std::span<const float> samples, double sample_rate,
                                                ScanOptions options = {});

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_TAPE_SCANNER_H_
