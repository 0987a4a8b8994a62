#include "robust_decoder/tape_scanner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "robust_decoder/block_repair.h"
#include "robust_decoder/byte_trust.h"
#include "robust_decoder/confidence_calibration.h"
#include "robust_decoder/echo_equalizer.h"
#include "robust_decoder/sample_keeping.h"
#include "robust_decoder/tone_balance.h"

namespace taperix::robust_decoder {
namespace {

constexpr std::size_t kInputChunk = 16384;
// Frames of a block read by the stronger tone that fail with the signal there, and good ones,
// before it may turn to a projection.
constexpr int kFailuresToBalance = 2;
constexpr int kGoodFramesToBalance = 10;
// A tape played right at the end of the speed range measures a little beyond it now and then:
// the range of lead-in frequencies is this much wider on either side.
constexpr double kLeadInRangeMargin = 0.02;

}  // namespace

double LowestLeadInHz(const ScanOptions& options) {
  return options.lowest_speed * format::kMachineHighHz * (1 - kLeadInRangeMargin);
}

// At least the nominal tone's range, and as far above the nominal tone as the lowest lies below
// it, so that the detector's centre stays on the nominal tone.
double HighestLeadInHz(const ScanOptions& options) {
  return std::max(options.highest_speed * format::kNominalHighHz * (1 + kLeadInRangeMargin),
                  2 * format::kNominalHighHz - LowestLeadInHz(options));
}

TapeScanner::TapeScanner(double sample_rate, ScanOptions options)
    : options_(options),
      signal_(sample_rate),
      detector_(signal_.rate(), options.min_lead_in_seconds, LowestLeadInHz(options),
                HighestLeadInHz(options)),
      start_bit_(options.balance_tones),
      check_(options.bad_frames_to_end),
      print_through_(signal_.rate()),
      longest_bit_(8 * signal_.rate() / LowestLeadInHz(options)) {}

std::span<const BlockFrame> TapeScanner::BlockInProgress() const {
  if (state_ != State::kReadingFrames && state_ != State::kBridgingBreak) return {};
  return frames_.list();
}

void TapeScanner::Feed(std::span<const float> samples) {
  if (signal_.complete()) return;
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), kInputChunk);
    signal_.Append(samples.first(n));
    Advance();
    samples = samples.subspan(n);
  }
}

std::vector<format::DecodedProgram> TapeScanner::TakePrograms() { return std::exchange(done_, {}); }

std::vector<format::DecodedProgram> TapeScanner::Finish() {
  if (!signal_.complete()) {
    signal_.Flush();
    Advance();
  }
  return TakePrograms();
}

void TapeScanner::Advance() {
  while (true) {
    bool progressed = false;
    switch (state_) {
      case State::kSearchingLeadIn:
        progressed = SearchLeadIn();
        break;
      case State::kSearchingStartBit:
        progressed = SearchStartBit();
        break;
      case State::kReadingFrames:
        progressed = ReadNextFrame();
        break;
      case State::kBridgingBreak:
        progressed = BridgeBreak();
        break;
    }
    if (!progressed) break;
  }
  signal_.DropBefore(static_cast<std::int64_t>(OldestNeeded()) - kKeepMargin);
}

double TapeScanner::OldestNeeded() const {
  switch (state_) {
    case State::kSearchingLeadIn:
      return KeepSearchingLeadIn(detector_.run_first(), longest_bit_);
    case State::kSearchingStartBit:
      return KeepSearchingStartBit(start_bit_.reach(), start_bit_.bit_length());
    case State::kReadingFrames:
    case State::kBridgingBreak:
      return KeepReadingBlock(first_start_, timer_.bit_length());
  }
  return static_cast<double>(detector_.position());
}

bool TapeScanner::SearchLeadIn() {
  const auto found = detector_.Consume(signal_.View(detector_.position(), signal_.end()));
  if (!found) return false;
  lead_in_ = *found;
  start_bit_.Begin(signal_, lead_in_);
  state_ = State::kSearchingStartBit;
  return true;
}

bool TapeScanner::SearchStartBit() {
  const StartBitSearch search = start_bit_.Search(signal_);
  switch (search.outcome) {
    case StartBitSearch::Outcome::kNeedsSamples:
      return false;
    case StartBitSearch::Outcome::kSearching:
      break;
    case StartBitSearch::Outcome::kFound:
      StartBlock(search.frame, search.rule);
      break;
    case StartBitSearch::Outcome::kNoStart:
      BackToLeadInSearch(search.position);
      break;
  }
  return true;
}

void TapeScanner::StartBlock(const FrameReading& first, const std::optional<ToneProjection>& rule) {
  // A block read by a projection follows its tones' levels frame by frame: a capture chain's gain
  // moves them.
  signal_.ReadBitsBy(rule);
  known_bits_ = {};
  known_bits_.Add(first.levels);
  block_bits_ = known_bits_;
  frames_failed_ = 0;
  first_start_ = first.start;
  check_.Start(first.level);
  frames_.Start(ToBlockFrame(first, signal_));
  timer_.Start(first.start, start_bit_.bit_length());
  retimed_ = false;
  bridged_to_ = 0;
  state_ = State::kReadingFrames;
}

bool TapeScanner::ReadNextFrame() {
  if (signal_.Awaits(timer_.needs_to())) return false;
  if (!signal_.Holds(timer_.needs_to())) {
    // The recording ends before the frame does.
    EndBlock(format::BlockEnd::kCutOff, timer_.bad_run());
    return true;
  }
  const double length = timer_.bit_length();
  const FrameReading frame =
      timer_.ReadNext(signal_.Load(timer_.needs_from(), timer_.needs_to(), length));
  const FrameVerdict verdict = check_.Judge(frame);
  if (frames_.size() == 1) {
    switch (CheckFirstFrame(verdict, retimed_)) {
      case FirstFrameCheck::kNoBlock:
        ResumeStartBitSearch(first_start_ + length);
        return true;
      case FirstFrameCheck::kRetime:
        if (const auto first = RetimeFirstFrame(signal_, first_start_, length)) {
          StartBlock(*first, rule_of_block());
          retimed_ = true;
          return true;
        }
        break;
      case FirstFrameCheck::kReread:
        if (const auto first = RereadFirstFrame(signal_, first_start_, frame.start, length)) {
          frames_.ReplaceFirst(ToBlockFrame(*first, signal_));
          first_start_ = first->start;
          timer_.MoveNext(frame.start);
        }
        break;
      case FirstFrameCheck::kStands:
        break;
    }
  }
  if (verdict == FrameVerdict::kGood) {
    TakeGoodFrame(frame);
  } else {
    TakeFailedFrame(frame, verdict == FrameVerdict::kLost);
  }
  return true;
}

void TapeScanner::TakeFailedFrame(const FrameReading& frame, bool lost) {
  if (!lost) ++frames_failed_;
  const BlockFrame block_frame = ToBlockFrame(frame, signal_);
  check_.CountBad(lost, block_frame.first_sample, timer_.last_good_start());
  timer_.Missed();
  frames_.AddFailed(block_frame, lost);
  if (check_.CutOff(timer_.bad_run())) {
    // The timing is lost: a break inside the block, or its end.
    state_ = State::kBridgingBreak;
  } else {
    EndIfDone();
  }
}

void TapeScanner::TakeGoodFrame(const FrameReading& frame) {
  const bool follows_good = timer_.bad_run() == 0;
  timer_.Found(frame.start);
  const bool faint_bit = check_.HasFaintBit(frame);
  if (options_.balance_tones) FollowTones(frame);
  check_.CountGood(frame.level);
  frames_.AddGood(ToBlockFrame(frame, signal_), follows_good, faint_bit);
  if (timer_.good_frames() == options_.min_good_frames) {
    first_start_ =
        SettleBlockStart(frames_.list(), signal_, first_start_, static_cast<double>(lead_in_.first),
                         timer_.bit_length(), check_.level());
    // Frames found before the first renumber the steps.
    if (KeepToFirstEndMarker(frames_.list())) {
      EndBlock(format::BlockEnd::kEnded, timer_.bad_run());
      return;
    }
  }
  EndIfDone();
}

void TapeScanner::FollowTones(const FrameReading& frame) {
  known_bits_.Fade(1 - 1.0 / kBalanceFrames);
  known_bits_.Add(frame.levels);
  block_bits_.Add(frame.levels);
  // A block read by the stronger tone turns to a projection once its frames fail with its tones
  // out of balance over all its good frames: read on that way, a room's block is cut off less
  // often. Not before it has shown itself a block (enough good frames, more than failed ones):
  // the first frames after a false start in hiss fail and may seem out of balance.
  const bool turns =
      frames_failed_ >= kFailuresToBalance && timer_.good_frames() >= kGoodFramesToBalance &&
      2 * frames_failed_ < static_cast<int>(frames_.size()) && OutOfBalance(block_bits_);
  if (!rule_of_block() && !turns) return;
  if (auto rule = ProjectionOf(known_bits_, kBalanceFrames / 4)) signal_.ReadBitsBy(rule);
}

void TapeScanner::EndIfDone() {
  if (const auto end = EndAfterLastFrame(frames_.list(), options_.max_block_bytes)) {
    EndBlock(*end, timer_.bad_run());
  }
}

bool TapeScanner::BridgeBreak() {
  const double trusted = check_.trusted_start();
  const BreakSearch search = FindFramesAfterBreak(signal_, trusted, timer_.bit_length(), check_,
                                                  ChooseParity(frames_.list()));
  if (search.outcome == BreakSearch::Outcome::kNeedsSamples) return false;
  const std::size_t trouble = TroubleFrames(frames_.list(), check_.trouble_first_sample());
  // Never back to where the block went on after a break before, or it would loop there.
  if (search.outcome == BreakSearch::Outcome::kNone || search.start <= bridged_to_) {
    // Cut off where the timing was lost: the frames of the trouble are not the block's.
    EndBlock(format::BlockEnd::kCutOff,
             check_.in_trouble() ? static_cast<int>(trouble) : timer_.bad_run());
    return true;
  }
  bridged_to_ = search.start;
  FillBreak(frames_.list(), trouble, search, trusted, timer_.bit_length(), signal_);
  frames_.MarkBreak(search.steps, search.count_known);
  timer_.ResumeAt(search.start, search.steps);
  check_.Resume();
  state_ = State::kReadingFrames;
  return true;
}

void TapeScanner::EndBlock(format::BlockEnd end, int failed_tail) {
  std::vector<BlockFrame>& frames = frames_.list();
  const std::int64_t lead_in_start = signal_.ToInput(static_cast<double>(lead_in_.first));
  TrimEndedBlock(frames, end == format::BlockEnd::kCutOff, failed_tail, lead_in_start);
  if (!IsBlock(frames, options_.min_good_frames)) {
    // Too little to be a block: what looked like its start may have been noise in the lead-in,
    // so the start bit is looked for again from just after it.
    ResumeStartBitSearch(first_start_ + timer_.bit_length());
    return;
  }
  KeepFramesApart(frames);
  const std::vector<BlockFrame> as_read = frames;
  bool read_again =
      options_.balance_tones && ReadWithToneBalance(signal_, frames, timer_.bit_length());
  // A block whose tones are out of balance came through a room: its echoes are worth taking out.
  // A tape played straight in keeps them in balance and is left as it was read.
  const bool through_a_room = options_.balance_tones && OutOfBalance(block_bits_);
  if (options_.equalize_echoes || through_a_room) {
    read_again |=
        EqualizeEchoes(signal_, frames, timer_.bit_length(), static_cast<double>(lead_in_.first));
  }
  // The bits read again may show the end marker where it was not read before: the block ends
  // there. They never take away the end marker it ended at, nor what made its frames a block.
  const format::BlockEnd end_as_read = end;
  if (read_again && KeepToFirstEndMarker(frames)) end = format::BlockEnd::kEnded;
  if ((end_as_read == format::BlockEnd::kEnded && !EndsWithEndMarker(frames)) ||
      !IsBlock(frames, options_.min_good_frames)) {
    frames = as_read;
    end = end_as_read;
  }
  // How sure each byte is, judged from the whole block against its parity sense, with the parity
  // repairs one bit explains; a repaired frame agrees with that sense, so the program's sense
  // stays the same.
  JudgeBytes(frames, ChooseParity(frames));
  if (options_.calibrate_confidence) CalibrateConfidences(frames);
  format::DecodedProgram program =
      AssembleProgram(frames, lead_in_start, lead_in_.frequency / format::kNominalHighHz, end,
                      options_.weak_margin);
  const double resume = signal_.ToWorking(program.data_last + 1);
  if (!print_through_.IsCopy(check_.level(), first_start_)) {
    done_.push_back(std::move(program));
    print_through_.Reported(check_.level(), resume);
  }
  frames_.Clear();
  BackToLeadInSearch(resume);
}

void TapeScanner::ResumeStartBitSearch(double position) {
  frames_.Clear();
  signal_.ReadBitsBy(std::nullopt);
  start_bit_.Resume(position);
  state_ = State::kSearchingStartBit;
}

void TapeScanner::BackToLeadInSearch(double position) {
  signal_.ReadBitsBy(std::nullopt);
  detector_.Restart(std::max(signal_.first(), static_cast<std::int64_t>(std::ceil(position))));
  state_ = State::kSearchingLeadIn;
}

std::vector<format::DecodedProgram> ScanSamples(std::span<const float> samples, double sample_rate,
                                                ScanOptions options) {
  TapeScanner scanner(sample_rate, options);
  scanner.Feed(samples);
  return scanner.Finish();
}

}  // namespace taperix::robust_decoder
