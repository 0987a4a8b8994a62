#include "tape/tape_scanner.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace taperix::tape {
namespace {

// Below the lowest tone at the lowest speed by more than an octave, far above mains hum.
constexpr double kHighPassHz = 400.0;
constexpr std::size_t kInputChunk = 16384;
// The lead-in tone counts as heard while it is this strong against its level at the start and
// twice as strong as the low tone; the start bit is searched until it has not been heard for
// kLeadInGoneBits bits.
constexpr double kLeadInPresent = 0.4;
constexpr double kLeadInGoneBits = 4;
constexpr int kMaxFalseStarts = 50;
// A frame whose deciding tones fall below this part of the block's running level has lost the
// signal, even if its bits happen to pass the checks.
constexpr double kLostLevel = 0.15;
// How far from the predicted place a frame's start is looked for, in bits: wide until the timing
// has settled, then narrow.
constexpr double kWideSearch = 0.4;
constexpr double kNarrowSearch = 0.2;
constexpr int kSettlingFrames = 3;
// How strongly each frame's timing error corrects the bit length (the loop's second order).
constexpr double kBitLengthGain = 0.5;
constexpr double kTimingGain = 0.5;
constexpr double kMaxBitLengthChange = 0.1;
constexpr int kEndMarkerMinFrames = 17;  // the end marker's 0 at step 9 or later

}  // namespace

TapeScanner::TapeScanner(double sample_rate, ScanOptions options)
    : options_(options),
      decimator_(sample_rate),
      rate_(decimator_.output_rate()),
      high_pass_(rate_, kHighPassHz),
      detector_(rate_, options.min_lead_in_seconds, options.lowest_speed * kNominalHighHz,
                options.highest_speed * kNominalHighHz) {}

void TapeScanner::Feed(std::span<const float> samples) {
  if (finished_) return;
  while (!samples.empty()) {
    const std::size_t n = std::min(samples.size(), kInputChunk);
    scratch_.clear();
    decimator_.Process(samples.first(n), scratch_);
    Work(scratch_);
    Advance(false);
    samples = samples.subspan(n);
  }
}

std::vector<TapeProgram> TapeScanner::TakePrograms() { return std::exchange(done_, {}); }

std::vector<TapeProgram> TapeScanner::Finish() {
  if (!finished_) {
    scratch_.clear();
    decimator_.Flush(scratch_);
    Work(scratch_);
    Advance(true);
    finished_ = true;
  }
  return TakePrograms();
}

void TapeScanner::Work(std::span<float> samples) {
  high_pass_.Process(samples);
  store_.Append(samples);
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
    }
    if (!progressed) break;
  }
  double keep = static_cast<double>(detector_.position());
  if (state_ == State::kSearchingStartBit) keep = cursor_ - 3 * bit_length_;
  if (state_ == State::kReadingFrames) keep = next_start_ - 2 * bit_length_;
  store_.DropBefore(static_cast<std::int64_t>(keep) - 16);
}

bool TapeScanner::SearchLeadIn() {
  const auto found = detector_.Consume(store_.View(detector_.position(), store_.end()));
  if (!found) return false;
  lead_in_ = *found;
  bit_length_ = 8 * rate_ / found->frequency;
  // The lead-in is known to go on up to here: the start bit comes later.
  cursor_ = static_cast<double>(found->confirmed) - bit_length_;
  last_high_tone_ = cursor_;
  lead_level_ = 0;
  false_starts_ = 0;
  state_ = State::kSearchingStartBit;
  return true;
}

bool TapeScanner::SearchStartBit(bool at_end) {
  const double length = bit_length_;
  const double chunk = 8 * length;
  const double from = cursor_ - 2 * length - 2;
  const double to = cursor_ + chunk + 13.5 * length + 2;
  if (static_cast<double>(store_.end()) < to && !at_end) return false;
  if (static_cast<double>(store_.end()) < cursor_ + 13.5 * length + 2) {
    // The recording ends before a whole frame could follow.
    BackToLeadInSearch(static_cast<double>(store_.end()));
    return true;
  }
  LoadTones(from, to, length);
  if (lead_level_ == 0) lead_level_ = tones_.Measure(cursor_ - length, cursor_).high;

  const double last = std::min(cursor_ + chunk, tones_.end() - 13.5 * length - 1);
  double p = cursor_;
  for (; p < last; p += 1) {
    const ToneLevels before = tones_.Measure(p - length, p);
    if (before.high >= kLeadInPresent * lead_level_ && before.high > 2 * before.low) {
      last_high_tone_ = p;
    }
    if (p - last_high_tone_ > kLeadInGoneBits * length) {
      BackToLeadInSearch(p);
      return true;
    }
    const ToneLevels next = tones_.Measure(p, p + length);
    if (next.low <= next.high) continue;
    // The low tone fills the next bit: the start bit's edge is near. It lies where the tone
    // before is most the high and the tone after most the low one.
    double edge = p;
    double best = -1e300;
    for (double q = p - length / 2; q <= p + length; q += 0.5) {
      const ToneLevels a = tones_.Measure(q - length, q);
      const ToneLevels b = tones_.Measure(q, q + length);
      const double score = (a.high - a.low) + (b.low - b.high);
      if (score > best) {
        best = score;
        edge = q;
      }
    }
    const FrameReading frame = FindFrame(tones_, edge, length, 0.25 * length);
    if (frame.framing_ok) {
      StartFrames(frame);
      return true;
    }
    if (++false_starts_ > kMaxFalseStarts) {
      BackToLeadInSearch(p);
      return true;
    }
    p = std::max(p, edge + length) - 1;
  }
  cursor_ = p;
  return true;
}

void TapeScanner::StartFrames(const FrameReading& first) {
  frames_.clear();
  first_start_ = first.start;
  level_ = first.level;
  good_frames_ = 0;
  bad_run_ = 0;
  Push(first);
  ++good_frames_;
  next_start_ = first.start + kBitsPerFrame * bit_length_;
  state_ = State::kReadingFrames;
}

bool TapeScanner::ReadNextFrame(bool at_end) {
  const double length = bit_length_;
  const double search =
      (good_frames_ < kSettlingFrames || bad_run_ > 0 ? kWideSearch : kNarrowSearch) * length;
  const double from = next_start_ - search - length - 2;
  const double to = next_start_ + search + kBitsPerFrame * length + 2;
  if (static_cast<double>(store_.end()) < to) {
    if (!at_end) return false;
    EndBlock(BlockEnd::kCutOff);
    return true;
  }
  LoadTones(from, to, length);
  FrameReading frame = FindFrame(tones_, next_start_, length, search);
  if (good_frames_ >= kSettlingFrames && bad_run_ == 0) {
    // Once the timing has settled, each frame moves it only part of the way to where the frame
    // seems to start: noise then shifts the bits less, and a drifting speed is still followed.
    frame = ReadFrame(tones_, next_start_ + kTimingGain * (frame.start - next_start_), length);
  }
  const bool bad = !frame.framing_ok || frame.level < kLostLevel * level_;
  if (bad && frames_.size() == 1) {
    // One frame and then no second one: it was no start bit but a click in the lead-in, or the
    // like. The lead-in may still go on.
    frames_.clear();
    cursor_ = first_start_ + length;
    state_ = State::kSearchingStartBit;
    return true;
  }
  if (bad) {
    ++bad_run_;
    Push(frame);
    // Without a trustworthy start the timing runs on as predicted.
    next_start_ += kBitsPerFrame * length;
    if (bad_run_ >= options_.bad_frames_to_end) {
      EndBlock(BlockEnd::kCutOff);
      return true;
    }
  } else {
    const double error = frame.start - next_start_;
    // Frames follow each other without a gap: a good frame's start ends the frame before.
    if (bad_run_ == 0) frames_.back().last_sample = ToInput(frame.start) - 1;
    if (bad_run_ == 0) {
      // Follows a tape whose speed drifts: the bit length takes up part of each frame's error.
      const double nominal = 8 * rate_ / lead_in_.frequency;
      bit_length_ =
          std::clamp(length + kBitLengthGain * error / kBitsPerFrame,
                     nominal * (1 - kMaxBitLengthChange), nominal * (1 + kMaxBitLengthChange));
    }
    bad_run_ = 0;
    ++good_frames_;
    level_ = 0.9 * level_ + 0.1 * frame.level;
    Push(frame);
    next_start_ = frame.start + kBitsPerFrame * bit_length_;
  }
  const std::size_t n = frames_.size();
  if (n >= kEndMarkerMinFrames && frames_[n - 2].code == 255 && frames_[n - 1].code == 0) {
    EndBlock(BlockEnd::kEnded);
  } else if (n >= options_.max_block_bytes) {
    EndBlock(BlockEnd::kCutOff);
  }
  return true;
}

void TapeScanner::Push(const FrameReading& frame) {
  BlockFrame block_frame;
  block_frame.code = frame.code;
  block_frame.parity_bit = frame.parity_bit;
  block_frame.framing_ok = frame.framing_ok;
  block_frame.confidence = frame.confidence;
  block_frame.first_sample = ToInput(frame.start);
  block_frame.last_sample = ToInput(frame.start + kBitsPerFrame * frame.bit_length) - 1;
  // A frame's own length can reach past where the next one starts (a bad frame's start is only
  // predicted, a good one's measured): the earlier frame ends there, so that none share a sample.
  if (!frames_.empty()) {
    std::int64_t& last = frames_.back().last_sample;
    last = std::min(last, block_frame.first_sample - 1);
  }
  frames_.push_back(block_frame);
}

void TapeScanner::EndBlock(BlockEnd end) {
  // The frames after the last good one are where the signal was lost, not part of the block.
  if (end == BlockEnd::kCutOff) {
    frames_.resize(frames_.size() - std::min(frames_.size(), static_cast<std::size_t>(bad_run_)));
  }
  const auto good = std::count_if(frames_.begin(), frames_.end(),
                                  [](const BlockFrame& f) { return f.framing_ok; });
  double resume = frames_.empty() ? next_start_ : 0;
  if (!frames_.empty()) {
    resume = static_cast<double>(frames_.back().last_sample + 1) / decimator_.factor();
  }
  if (good >= options_.min_good_frames && 4 * good >= 3 * static_cast<long>(frames_.size())) {
    TapeProgram program;
    program.lead_in_first = ToInput(static_cast<double>(lead_in_.first));
    program.data_first = frames_.front().first_sample;
    program.lead_in_last = program.data_first - 1;
    program.data_last = frames_.back().last_sample;
    program.speed = lead_in_.frequency / kNominalHighHz;
    program.parity = ChooseParity(frames_);
    program.end = end;
    program.bytes = AssembleBytes(frames_, program.parity, options_.weak_margin);
    done_.push_back(std::move(program));
  }
  frames_.clear();
  BackToLeadInSearch(resume);
}

void TapeScanner::BackToLeadInSearch(double position) {
  detector_.Restart(std::max(store_.first(), static_cast<std::int64_t>(std::ceil(position))));
  state_ = State::kSearchingLeadIn;
}

void TapeScanner::LoadTones(double from, double to, double bit_length) {
  const auto first = static_cast<std::int64_t>(std::floor(from));
  const auto last = static_cast<std::int64_t>(std::ceil(to));
  TonePair tones;
  tones.high_hz = 8 * rate_ / bit_length;
  tones.low_hz = tones.high_hz / 2;
  tones.high_gain = high_pass_.GainAt(tones.high_hz) * decimator_.GainAt(tones.high_hz);
  tones.low_gain = high_pass_.GainAt(tones.low_hz) * decimator_.GainAt(tones.low_hz);
  const std::span<const float> view = store_.View(first, last);
  tones_.Load(view, std::max(first, store_.first()), rate_, tones);
}

std::int64_t TapeScanner::ToInput(double working) const {
  return std::llround(working * decimator_.factor());
}

std::vector<TapeProgram> ScanSamples(std::span<const float> samples, double sample_rate,
                                     ScanOptions options) {
  TapeScanner scanner(sample_rate, options);
  scanner.Feed(samples);
  return scanner.Finish();
}

}  // namespace taperix::tape
