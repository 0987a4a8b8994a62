/*
 * Finds programs in a stream of samples with a state machine: search for a lead-in, then for its
 * first start bit, then read frames until the block ends. Feed and Finish add samples and call
 * Advance, which runs the current state's step until one needs more input, then drops samples no
 * longer needed. A false start goes back to the start bit search in the same lead-in, a finished
 * block to the lead-in search. Finished programs wait in done_ until they are taken.
 */
#include "tape/tape_scanner.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "tape/block_frames.h"
#include "tape/block_repair.h"
#include "tape/sample_keeping.h"

namespace taperix::tape {
namespace {

// Samples are dropped only after each Advance, so this bounds how much one large Feed adds to the
// store at a time.
constexpr std::size_t kInputChunk = 16384;

}  // namespace

// The detector and longest_bit_ use signal_.rate(), so signal_ must be declared before them. A bit
// is eight cycles of the high tone: at a rate of 12000 and a lowest speed of 0.8 (1920 Hz),
// longest_bit_ is 50 samples.
TapeScanner::TapeScanner(double sample_rate, ScanOptions options)
    : options_(options),
      signal_(sample_rate),
      detector_(signal_.rate(), options.min_lead_in_seconds, options.lowest_speed * kNominalHighHz,
                options.highest_speed * kNominalHighHz),
      check_(options.bad_frames_to_end),
      longest_bit_(8 * signal_.rate() / (options.lowest_speed * kNominalHighHz)) {}

void TapeScanner::Feed(std::span<const float> samples) {
  if (finished_) return;
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), kInputChunk);
    signal_.Append(samples.first(n));
    Advance(false);
    samples = samples.subspan(n);
  }
}

// Leaves done_ empty, so no program is handed out twice.
std::vector<TapeProgram> TapeScanner::TakePrograms() { return std::exchange(done_, {}); }

// The flush comes first, so that Advance(true) sees the last samples. A second call scans nothing
// and returns only what is still waiting.
std::vector<TapeProgram> TapeScanner::Finish() {
  if (!finished_) {
    signal_.Flush();
    Advance(true);
    finished_ = true;
  }
  return TakePrograms();
}

// Each step returns true when it should be followed by another, perhaps in a new state, and false
// when it must wait for samples.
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
    }
    if (!progressed) break;
  }
  signal_.DropBefore(static_cast<std::int64_t>(OldestNeeded()) - kKeepMargin);
}

// The oldest working position the current state may still go back to; while a block is read this
// depends on its first frame, which can be read again or have frames put before it.
double TapeScanner::OldestNeeded() const {
  switch (state_) {
    case State::kSearchingLeadIn:
      return KeepSearchingLeadIn(detector_.run_first(), longest_bit_);
    case State::kSearchingStartBit:
      return KeepSearchingStartBit(start_bit_.cursor(), start_bit_.bit_length());
    case State::kReadingFrames:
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

// Only kNeedsSamples stops the loop in Advance; kSearching returns true to be called again at
// once.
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

// Also used to begin a block anew from a corrected start, so it resets everything kept per block,
// retimed_ included.
void TapeScanner::StartBlock(const FrameReading& first) {
  frames_.clear();
  first_start_ = first.start;
  check_.Start(first.level);
  AppendFrame(frames_, ToBlockFrame(first, signal_));
  timer_.Start(first.start, start_bit_.bit_length());
  retimed_ = false;
  state_ = State::kReadingFrames;
}

bool TapeScanner::ReadNextFrame(bool at_end) {
  const double length = timer_.bit_length();
  // The next frame does not fit into the samples held. More may come unless this is the end, where
  // the block is cut off.
  if (static_cast<double>(signal_.end()) < timer_.needs_to()) {
    if (!at_end) return false;
    EndBlock(BlockEnd::kCutOff);
    return true;
  }
  const FrameReading frame =
      timer_.ReadNext(signal_.Load(timer_.needs_from(), timer_.needs_to(), length));
  const bool lost = check_.Lost(frame);
  // Lost means that the signal itself is gone; a bad frame may also have signal but wrong start or
  // stop bits.
  const bool bad = lost || !frame.framing_ok;
  if (lost && frames_.size() == 1) {
    // One frame and then no second one: it was no start bit but a click in the lead-in, or the
    // like. The lead-in may still go on.
    ResumeStartBitSearch(first_start_ + length);
    return true;
  }
  // A second frame with signal but wrong framing suggests that the first start was misplaced. This
  // is tried once per block, or the same correction could repeat without end.
  if (bad && !lost && frames_.size() == 1 && !retimed_) {
    if (const auto first = RetimeFirstFrame(signal_, first_start_, length)) {
      StartBlock(*first);
      // Set after StartBlock, which clears it.
      retimed_ = true;
      return true;
    }
  }
  if (bad) {
    timer_.Missed();
    check_.CountBad(lost);
    // Bad frames are stored too, so that later bytes keep their step numbers.
    AppendFrame(frames_, ToBlockFrame(frame, signal_));
    if (check_.CutOff(timer_.bad_run())) {
      EndBlock(BlockEnd::kCutOff);
      return true;
    }
  } else {
    // The first good second frame gives a better hold on where the first one lies, so that one is
    // read again before the timer goes on.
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
    check_.CountGood(frame.level);
    AppendFrame(frames_, ToBlockFrame(frame, signal_));
    // Equality, not at least, so this runs as the count reaches the minimum and not for every good
    // frame after it.
    if (timer_.good_frames() == options_.min_good_frames) {
      FirstFramesStand();
      // Frames found before the first renumber the steps: a 255, 0 that came too early to end
      // the block may now stand at step 9 or later, and then the block ends there.
      if (const std::size_t zero = FirstEndMarker(frames_); zero != 0) {
        // Keeps the 0 itself: at index 16, which is step 9, 17 frames remain.
        frames_.resize(zero + 1);
        EndBlock(BlockEnd::kEnded);
        return true;
      }
    }
  }
  // The end marker is tested first, so a block that ends properly just at the size limit counts as
  // ended.
  if (EndsWithEndMarker(frames_)) {
    EndBlock(BlockEnd::kEnded);
  } else if (frames_.size() >= options_.max_block_bytes) {
    EndBlock(BlockEnd::kCutOff);
  }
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
  // Two frames put in front move the old first frame from step -7 to step -5, and first_start_
  // must move with them.
  frames_.insert(frames_.begin(), missed.frames.begin(), missed.frames.end());
  first_start_ = missed.first_start;
}

// Trims the frames, then either rejects the block or turns it into a program. The trim comes
// first, so that IsBlock judges only what would be reported.
void TapeScanner::EndBlock(BlockEnd end) {
  const std::int64_t lead_in_start = signal_.ToInput(static_cast<double>(lead_in_.first));
  TrimEndedBlock(frames_, end == BlockEnd::kCutOff, timer_.bad_run(), lead_in_start);
  if (!IsBlock(frames_, options_.min_good_frames)) {
    // Too little to be a block: what looked like its start may have been noise in the lead-in,
    // so the start bit is looked for again from just after it.
    ResumeStartBitSearch(first_start_ + timer_.bit_length());
    return;
  }
  TapeProgram program;
  program.lead_in_first = lead_in_start;
  program.data_first = frames_.front().first_sample;
  program.lead_in_last = program.data_first - 1;
  program.data_last = frames_.back().last_sample;
  program.speed = lead_in_.frequency / kNominalHighHz;
  program.parity = ChooseParity(frames_);
  program.end = end;
  // Needs the parity chosen above, since each byte's status is judged against the sense of the
  // whole block.
  program.bytes = AssembleBytes(frames_, program.parity, options_.weak_margin);
  done_.push_back(std::move(program));
  // Taken before the clear, as it reads the last frame.
  const double resume = signal_.ToWorking(frames_.back().last_sample + 1);
  frames_.clear();
  BackToLeadInSearch(resume);
}

// Keeps lead_in_ as it is, unlike BackToLeadInSearch, which has the detector look for a new one.
void TapeScanner::ResumeStartBitSearch(double position) {
  frames_.clear();
  start_bit_.Resume(position);
  state_ = State::kSearchingStartBit;
}

void TapeScanner::BackToLeadInSearch(double position) {
  // Rounded up so as not to begin before position, and never before the first sample still held.
  detector_.Restart(std::max(signal_.first(), static_cast<std::int64_t>(std::ceil(position))));
  state_ = State::kSearchingLeadIn;
}

// Programs completed during Feed stay in done_, so Finish returns them all in order.
std::vector<TapeProgram> ScanSamples(std::span<const float> samples, double sample_rate,
                                     ScanOptions options) {
  TapeScanner scanner(sample_rate, options);
  scanner.Feed(samples);
  return scanner.Finish();
}

}  // namespace taperix::tape
