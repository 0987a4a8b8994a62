#include "robust_decoder/tape_scanner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "robust_decoder/block_frames.h"
#include "robust_decoder/block_repair.h"
#include "robust_decoder/byte_trust.h"
#include "robust_decoder/echo_equalizer.h"
#include "robust_decoder/sample_keeping.h"

namespace taperix::robust_decoder {
namespace {

constexpr std::size_t kInputChunk = 16384;
// Print-through is 20 dB or more below the signal it copies, one turn of the tape away: a block
// this much fainter than the one before, starting this soon after it, is such a copy.
constexpr double kPrintThroughLevel = 0.3;
constexpr double kPrintThroughSeconds = 2.5;
// A tape played right at the end of the speed range measures a little beyond it now and then:
// the range of lead-in frequencies is this much wider on either side.
constexpr double kLeadInRangeMargin = 0.02;
// How many frames before a splice's trouble may have been read after the cut.
constexpr std::size_t kUnsureFramesBeforeSplice = 2;

}  // namespace

double LowestLeadInHz(const ScanOptions& options) {
  return options.lowest_speed * kMachineHighHz * (1 - kLeadInRangeMargin);
}

// At least the nominal tone's range, and as far above the nominal tone as the lowest lies below
// it, so that the detector's centre stays on the nominal tone.
double HighestLeadInHz(const ScanOptions& options) {
  return std::max(options.highest_speed * kNominalHighHz * (1 + kLeadInRangeMargin),
                  2 * kNominalHighHz - LowestLeadInHz(options));
}

TapeScanner::TapeScanner(double sample_rate, ScanOptions options)
    : options_(options),
      signal_(sample_rate),
      detector_(signal_.rate(), options.min_lead_in_seconds, LowestLeadInHz(options),
                HighestLeadInHz(options)),
      check_(options.bad_frames_to_end),
      longest_bit_(8 * signal_.rate() / LowestLeadInHz(options)) {}

void TapeScanner::Feed(std::span<const float> samples) {
  if (finished_) return;
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), kInputChunk);
    signal_.Append(samples.first(n));
    Advance(false);
    samples = samples.subspan(n);
  }
}

std::vector<format::DecodedProgram> TapeScanner::TakePrograms() { return std::exchange(done_, {}); }

std::vector<format::DecodedProgram> TapeScanner::Finish() {
  if (!finished_) {
    signal_.Flush();
    Advance(true);
    finished_ = true;
  }
  return TakePrograms();
}

void TapeScanner::Advance(bool at_end) {
  while (true) {
    bool progressed = false;
    switch (state_) {
      case State::kSearchingLeadIn:
        progressed = SearchLeadIn();
        break;
      case State::kSearchingStartBit:
        progressed = SearchStartBit(at_end);
        break;
      case State::kReadingFrames:
        progressed = ReadNextFrame(at_end);
        break;
      case State::kBridgingBreak:
        progressed = BridgeBreak(at_end);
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
      return KeepSearchingStartBit(start_bit_.cursor(), start_bit_.bit_length());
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

bool TapeScanner::SearchStartBit(bool at_end) {
  const StartBitSearch search = start_bit_.Search(signal_, at_end);
  switch (search.outcome) {
    case StartBitSearch::Outcome::kNeedsSamples:
      return false;
    case StartBitSearch::Outcome::kSearching:
      break;
    case StartBitSearch::Outcome::kFound:
      StartBlock(search.frame);
      break;
    case StartBitSearch::Outcome::kNoStart:
      BackToLeadInSearch(search.position);
      break;
  }
  return true;
}

void TapeScanner::StartBlock(const FrameReading& first) {
  frames_.clear();
  first_start_ = first.start;
  check_.Start(first.level);
  AppendFrame(frames_, ToBlockFrame(first, signal_));
  timer_.Start(first.start, start_bit_.bit_length());
  retimed_ = false;
  bridged_to_ = 0;
  pending_break_steps_ = -1;
  state_ = State::kReadingFrames;
}

bool TapeScanner::ReadNextFrame(bool at_end) {
  const double length = timer_.bit_length();
  if (static_cast<double>(signal_.end()) < timer_.needs_to()) {
    if (!at_end) return false;
    EndBlock(format::BlockEnd::kCutOff);
    return true;
  }
  const FrameReading frame =
      timer_.ReadNext(signal_.Load(timer_.needs_from(), timer_.needs_to(), length));
  const bool lost = check_.Lost(frame);
  const bool bad = lost || !frame.framing_ok;
  if (lost && frames_.size() == 1) {
    // One frame and then no second one: it was no start bit but a click in the lead-in, or the
    // like. The lead-in may still go on.
    ResumeStartBitSearch(first_start_ + length);
    return true;
  }
  if (bad && !lost && frames_.size() == 1 && !retimed_) {
    if (const auto first = RetimeFirstFrame(signal_, first_start_, length)) {
      StartBlock(*first);
      retimed_ = true;
      return true;
    }
  }
  if (bad) {
    BlockFrame block_frame = ToBlockFrame(frame, signal_);
    check_.CountBad(lost, block_frame.first_sample, timer_.last_good_start());
    timer_.Missed();
    // A frame without the signal is no byte, whatever its bits happen to read.
    if (lost) {
      block_frame.lost = true;
      block_frame.framing_ok = false;
    }
    Append(block_frame);
    if (check_.CutOff(timer_.bad_run())) {
      // The timing is lost: a break inside the block, or its end.
      state_ = State::kBridgingBreak;
      return true;
    }
  } else {
    if (frames_.size() == 1) {
      if (const auto first = RereadFirstFrame(signal_, first_start_, frame.start, length)) {
        frames_.front() = ToBlockFrame(*first, signal_);
        first_start_ = first->start;
        timer_.MoveNext(frame.start);
      }
    }
    // Frames follow each other without a gap: a good frame's start ends the frame before.
    if (timer_.bad_run() == 0) frames_.back().last_sample = signal_.ToInput(frame.start) - 1;
    timer_.Found(frame.start);
    BlockFrame block_frame = ToBlockFrame(frame, signal_);
    // It passed its checks, but a bit of it held next to no signal: its code is a guess.
    if (check_.HasFaintBit(frame)) block_frame.confidence = 0;
    check_.CountGood(frame.level);
    Append(block_frame);
    if (timer_.good_frames() == options_.min_good_frames) {
      FirstFramesStand();
      // Frames found before the first renumber the steps: a 255, 0 that came too early to end
      // the block may now stand at step 9 or later, and then the block ends there.
      if (const std::size_t zero = FirstEndMarker(frames_); zero != 0) {
        frames_.resize(zero + 1);
        EndBlock(format::BlockEnd::kEnded);
        return true;
      }
    }
  }
  if (EndsWithEndMarker(frames_)) {
    EndBlock(format::BlockEnd::kEnded);
  } else if (frames_.size() >= options_.max_block_bytes) {
    EndBlock(format::BlockEnd::kCutOff);
  }
  return true;
}

void TapeScanner::Append(const BlockFrame& frame) {
  AppendFrame(frames_, frame);
  if (pending_break_steps_ >= 0) {
    frames_.back().break_steps = pending_break_steps_;
    frames_.back().break_count_known = pending_break_known_;
    pending_break_steps_ = -1;
  }
}

std::size_t TapeScanner::TroubleFrames() const {
  const auto trouble = std::find_if(frames_.begin(), frames_.end(), [&](const BlockFrame& f) {
    return f.first_sample >= check_.trouble_first_sample();
  });
  // The block's first frame stays, whatever came after it.
  return std::min(frames_.size() - 1, static_cast<std::size_t>(frames_.end() - trouble));
}

bool TapeScanner::BridgeBreak(bool at_end) {
  const double trusted = check_.trusted_start();
  const BreakSearch search = FindFramesAfterBreak(signal_, trusted, timer_.bit_length(), check_,
                                                  ChooseParity(frames_), at_end);
  if (search.outcome == BreakSearch::Outcome::kNeedsSamples) return false;
  // Never back to where the block went on after a break before, or it would loop there.
  if (search.outcome == BreakSearch::Outcome::kNone || search.start <= bridged_to_) {
    EndBlock(format::BlockEnd::kCutOff);
    return true;
  }
  bridged_to_ = search.start;
  // The break's steps: the frames read in it as far as it reaches (none of them a byte to trust,
  // even one that passed its checks by chance), then lost ones on the grid.
  const std::size_t bad = TroubleFrames();
  // Off the grid, tape was cut out (a splice). The frames before the trouble passed the checks
  // they can be given then, but nothing shows that the cut came after them: where whole bits were
  // cut out, the frames read after the cut take their bits cleanly from other frames, and one or
  // two of them pass now and then by chance (a parity error shows only once the block's sense is
  // known). They are reported as unsure, never as ok.
  if (!search.count_known) {
    const std::size_t before = frames_.size() - bad;
    for (std::size_t k = before - std::min(before - 1, kUnsureFramesBeforeSplice); k < before;
         ++k) {
      frames_[k].confidence = 0;
    }
  }
  const auto steps = static_cast<std::size_t>(search.steps);
  const std::size_t kept = std::min(bad, steps);
  frames_.resize(frames_.size() - bad + kept);
  for (std::size_t k = frames_.size() - kept; k < frames_.size(); ++k) {
    if (frames_[k].framing_ok) {
      frames_[k].lost = true;
      frames_[k].framing_ok = false;
    }
  }
  const double frame_length = kBitsPerFrame * timer_.bit_length();
  for (std::size_t k = kept; k < steps; ++k) {
    BlockFrame missing;
    missing.lost = true;
    const double start = trusted + static_cast<double>(k + 1) * frame_length;
    missing.first_sample = signal_.ToInput(start);
    missing.last_sample = signal_.ToInput(start + frame_length) - 1;
    AppendFrame(frames_, missing);
  }
  frames_.back().last_sample =
      std::min(frames_.back().last_sample, signal_.ToInput(search.start) - 1);
  pending_break_steps_ = search.steps;
  pending_break_known_ = search.count_known;
  timer_.ResumeAt(search.start, search.steps);
  check_.Resume();
  state_ = State::kReadingFrames;
  return true;
}

void TapeScanner::FirstFramesStand() {
  if (DropLeadInFrames(frames_)) {
    // Then the lead-in lies before the block, and nothing is missing.
    first_start_ = signal_.ToWorking(frames_.front().first_sample);
    return;
  }
  MissedFrames missed = FindMissedFrames(signal_, first_start_, static_cast<double>(lead_in_.first),
                                         timer_.bit_length(), check_.level());
  frames_.insert(frames_.begin(), missed.frames.begin(), missed.frames.end());
  first_start_ = missed.first_start;
}

void TapeScanner::EndBlock(format::BlockEnd end) {
  const std::int64_t lead_in_start = signal_.ToInput(static_cast<double>(lead_in_.first));
  // Cut off where the timing was lost: the frames of the trouble are not the block's.
  const int tail = state_ == State::kBridgingBreak && check_.in_trouble()
                       ? static_cast<int>(TroubleFrames())
                       : timer_.bad_run();
  TrimEndedBlock(frames_, end == format::BlockEnd::kCutOff, tail, lead_in_start);
  if (!IsBlock(frames_, options_.min_good_frames)) {
    // Too little to be a block: what looked like its start may have been noise in the lead-in,
    // so the start bit is looked for again from just after it.
    ResumeStartBitSearch(first_start_ + timer_.bit_length());
    return;
  }
  // Where a break's frames were placed on a guessed grid, a frame can be left with its end before
  // its start or crossing its neighbour: each keeps at least one sample, in order.
  for (std::size_t k = 0; k < frames_.size(); ++k) {
    if (k > 0) {
      frames_[k].first_sample = std::max(frames_[k].first_sample, frames_[k - 1].last_sample + 1);
    }
    frames_[k].last_sample = std::max(frames_[k].last_sample, frames_[k].first_sample);
  }
  format::DecodedProgram program;
  program.lead_in_first = lead_in_start;
  program.data_first = frames_.front().first_sample;
  program.lead_in_last = program.data_first - 1;
  program.data_last = frames_.back().last_sample;
  program.speed = lead_in_.frequency / kNominalHighHz;
  if (options_.equalize_echoes) {
    EqualizeEchoes(signal_, frames_, timer_.bit_length(), static_cast<double>(lead_in_.first));
  }
  program.parity = ChooseParity(frames_);
  JudgeBytes(frames_, program.parity);
  program.end = end;
  program.bytes = AssembleBytes(frames_, program.parity, options_.weak_margin);
  program.breaks = FindBreaks(frames_);
  const double resume = signal_.ToWorking(frames_.back().last_sample + 1);
  // A faint copy that follows a block closely is the print-through of the tape's next layer,
  // not a program of its own.
  const bool print_through =
      !done_before_.empty() && check_.level() < kPrintThroughLevel * done_before_.level &&
      first_start_ - done_before_.end < kPrintThroughSeconds * signal_.rate();
  if (!print_through) {
    done_.push_back(std::move(program));
    done_before_ = {check_.level(), resume};
  }
  frames_.clear();
  BackToLeadInSearch(resume);
}

void TapeScanner::ResumeStartBitSearch(double position) {
  frames_.clear();
  start_bit_.Resume(position);
  state_ = State::kSearchingStartBit;
}

void TapeScanner::BackToLeadInSearch(double position) {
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
