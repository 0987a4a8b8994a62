#include "tape/tape_scanner.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "tape/grid_search.h"

namespace taperix::tape {
namespace {

// Below the lowest tone at the lowest speed by more than an octave, far above mains hum.
constexpr double kHighPassHz = 400.0;
constexpr std::size_t kInputChunk = 16384;
// The lead-in tone counts as heard while, over the last kLeadInBits bits, it is this strong
// against its level at the start and twice as strong as the low tone; the start bit is searched
// until it has not been heard for kLeadInGoneBits bits.
constexpr int kLeadInBits = 4;
constexpr double kLeadInPresent = 0.4;
constexpr double kLeadInGoneBits = 4;
constexpr int kMaxFalseStarts = 200;
// The low tone must fill a bit this decisively to be taken for the start bit: noise in the
// lead-in rarely gets there, a real start bit nearly always does.
constexpr double kStartBitMargin = 0.2;
// A frame has lost the signal when its deciding tones fall below this part of the block's running
// level, or when it reads as the lead-in or the trailer going on (no start bit below
// -kToneGoesOn, and hardly a low bit): even if its bits happen to pass the checks.
constexpr double kLostLevel = 0.15;
constexpr double kToneGoesOn = 0.1;
// Frames that fail their checks in a row, though the signal is there, that end a block as well
// (heavy noise alone fails far fewer in a row).
constexpr int kFailedFramesToEnd = 8;
// How far from the predicted place a frame's start is looked for, in bits: wide until the timing
// has settled, then narrow.
constexpr double kWideSearch = 0.4;
constexpr double kNarrowSearch = 0.2;
constexpr int kSettlingFrames = 3;
// The edge search weighs only the lead-in against the bit after the edge, which a first byte
// with 0 bits after its start bit leaves blurred by up to half a bit. When the second frame fails,
// the first one's start is looked for again this far, by the fit of the whole frame; when the
// second frame is found more than kFirstFrameMoves bits from where the first one put it, the
// first one is read again where the second one puts it (the second's start bit follows a stop
// bit, an edge that noise hardly blurs).
constexpr double kFirstFrameRetime = 0.5;
constexpr double kFirstFrameMoves = 0.1;
// How strongly each frame's timing error corrects the bit length (the loop's second order).
constexpr double kBitLengthGain = 0.5;
constexpr double kTimingGain = 0.5;
constexpr double kMaxBitLengthChange = 0.1;
constexpr int kEndMarkerMinFrames = 17;  // the end marker's 0 at step 9 or later
// Noise can hide a block's first start bits; once the block stands, this many frames before its
// first are looked for.
constexpr int kMaxFramesMissed = 3;

}  // namespace

TapeScanner::TapeScanner(double sample_rate, ScanOptions options)
    : options_(options),
      decimator_(sample_rate),
      rate_(decimator_.output_rate()),
      high_pass_(rate_, kHighPassHz),
      detector_(rate_, options.min_lead_in_seconds, options.lowest_speed * kNominalHighHz,
                options.highest_speed * kNominalHighHz),
      longest_bit_(8 * rate_ / (options.lowest_speed * kNominalHighHz)) {}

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
  if (state_ == State::kSearchingLeadIn) {
    // The search for the start bit begins a few bits before the lead-in's start.
    keep = static_cast<double>(detector_.run_first()) - (kLeadInBits + 4) * longest_bit_;
  }
  if (state_ == State::kSearchingStartBit) {
    // Once a block stands, frames that noise hid before its first are looked for: what they need
    // stays, however the recording was cut into blocks.
    keep = cursor_ -
           std::max(kLeadInBits + 5, (kMaxFramesMissed + 1) * kBitsPerFrame + 2) * bit_length_;
  }
  if (state_ == State::kReadingFrames) {
    // Until the block has ended, its start may yet turn out false and the search for the start
    // bit go on from there: a block can fall short even after many good frames, when those found
    // before its lead-in are dropped or too many of the rest fail.
    keep = first_start_ - ((kMaxFramesMissed + 1) * kBitsPerFrame) * bit_length_;
  }
  store_.DropBefore(static_cast<std::int64_t>(keep) - 16);
}

bool TapeScanner::SearchLeadIn() {
  const auto found = detector_.Consume(store_.View(detector_.position(), store_.end()));
  if (!found) return false;
  lead_in_ = *found;
  bit_length_ = 8 * rate_ / found->frequency;
  // The start bit may follow anywhere after the lead-in's start: heavy noise can make the
  // lead-in known only when it is nearly over.
  cursor_ = static_cast<double>(found->first) + (kLeadInBits + 1) * bit_length_;
  // The level of the lead-in where it was confirmed, a stretch that surely belongs to it.
  const auto confirmed = static_cast<double>(found->confirmed);
  last_high_tone_ = confirmed;
  LoadTones(confirmed - kLeadInBits * bit_length_ - 2, confirmed + 2, bit_length_);
  lead_level_ = BitsBefore(confirmed).high;
  false_starts_ = 0;
  tried_lead_in_end_ = false;
  min_edge_ = 0;
  state_ = State::kSearchingStartBit;
  return true;
}

bool TapeScanner::SearchStartBit(bool at_end) {
  const double length = bit_length_;
  const double chunk = 8 * length;
  const double from = cursor_ - (kLeadInBits + 4) * length - 2;
  const double to = cursor_ + chunk + 13.5 * length + 2;
  if (static_cast<double>(store_.end()) < to && !at_end) return false;
  if (static_cast<double>(store_.end()) < cursor_ + 13.5 * length + 2) {
    // The recording ends before a whole frame could follow.
    BackToLeadInSearch(static_cast<double>(store_.end()));
    return true;
  }
  LoadTones(from, to, length);

  const double last = std::min(cursor_ + chunk, tones_.end() - 13.5 * length - 1);
  double p = cursor_;
  for (; p < last; p += 1) {
    const ToneLevels before = BitsBefore(p);
    if (before.high >= kLeadInPresent * lead_level_ && before.high > 2 * before.low) {
      last_high_tone_ = p;
    }
    if (p - last_high_tone_ > kLeadInGoneBits * length) {
      // The lead-in is over. If no start bit passed its checks, noise hid it: the data begins
      // where the lead-in ended, and the block's frames will show whether it does.
      if (!tried_lead_in_end_) {
        tried_lead_in_end_ = true;
        trigger_ = p;
        const double edge = BestEdge(last_high_tone_ - 3 * length, last_high_tone_ + length);
        const FrameReading frame = FindFrame(tones_, edge, length, 0.25 * length);
        if (frame.margins[0] < 0) {
          StartFrames(frame);
          return true;
        }
      }
      BackToLeadInSearch(p);
      return true;
    }
    const ToneLevels next = tones_.Measure(p, p + length);
    if (next.low - next.high <= kStartBitMargin * (next.low + next.high)) continue;
    // The low tone fills the next bit: the start bit's edge is near.
    trigger_ = p;
    const double edge = BestEdge(std::max(p - length, min_edge_), p + length);
    FrameReading frame = FindFrame(tones_, edge, length, 0.25 * length);
    // When the first data bits are 0s as well, noise may put the edge a few bits late: the
    // earliest frame that passes its checks is the one (in the lead-in none does).
    for (int k = 1; k <= 3 && edge - k * length >= min_edge_; ++k) {
      const FrameReading earlier = FindFrame(tones_, edge - k * length, length, 0.25 * length);
      if (earlier.framing_ok) frame = earlier;
    }
    if (frame.framing_ok) {
      StartFrames(frame);
      return true;
    }
    if (++false_starts_ > kMaxFalseStarts) {
      BackToLeadInSearch(p);
      return true;
    }
    p = std::max(p, edge + length - 1);
  }
  cursor_ = p;
  return true;
}

ToneLevels TapeScanner::BitsBefore(double position) const {
  // Bit by bit: over a longer stretch a tape running off speed would turn the tone away from the
  // correlator's and seem to weaken it.
  std::array<ToneLevels, kLeadInBits> bits;
  tones_.MeasureBits(position - kLeadInBits * bit_length_, bit_length_, bits);
  ToneLevels sum;
  for (const ToneLevels& bit : bits) {
    sum.high += bit.high / kLeadInBits;
    sum.low += bit.low / kLeadInBits;
  }
  return sum;
}

double TapeScanner::BestEdge(double from, double to) const {
  // Where the bits before are most the lead-in's high tone and the bit after most the low one.
  return BestOnGrid(from, to, [&](double q) {
    const ToneLevels a = BitsBefore(q);
    const ToneLevels b = tones_.Measure(q, q + bit_length_);
    return (a.high - a.low) + (b.low - b.high);
  });
}

void TapeScanner::StartFrames(const FrameReading& first) {
  frames_.clear();
  first_start_ = first.start;
  level_ = first.level;
  good_frames_ = 0;
  bad_run_ = 0;
  lost_run_ = 0;
  Push(first);
  ++good_frames_;
  next_start_ = first.start + kBitsPerFrame * bit_length_;
  retimed_ = false;
  state_ = State::kReadingFrames;
}

bool TapeScanner::Retime() {
  const double length = bit_length_;
  const double search = kFirstFrameRetime * length;
  LoadTones(first_start_ - search - length - 2, first_start_ + search + kBitsPerFrame * length + 2,
            length);
  const FrameReading first = FindFrame(tones_, first_start_, length, search);
  if (!first.framing_ok || first.start == first_start_) return false;
  StartFrames(first);
  retimed_ = true;
  return true;
}

void TapeScanner::MoveFirstFrame(double second_start) {
  const double length = bit_length_;
  const double start = second_start - kBitsPerFrame * length;
  if (std::abs(start - first_start_) <= kFirstFrameMoves * length) return;
  LoadTones(start - length - 2, start + kBitsPerFrame * length + 2, length);
  const FrameReading first = ReadFrame(tones_, start, length);
  if (!first.framing_ok) return;
  frames_.front() = ToBlockFrame(first);
  first_start_ = start;
  next_start_ = second_start;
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
  const bool lost = frame.level < kLostLevel * level_ || LooksLikeLeadIn(frame);
  const bool bad = lost || !frame.framing_ok;
  if (lost && frames_.size() == 1) {
    // One frame and then no second one: it was no start bit but a click in the lead-in, or the
    // like. The lead-in may still go on.
    ResumeStartBitSearch(first_start_ + length);
    return true;
  }
  if (bad && !lost && frames_.size() == 1 && !retimed_ && Retime()) return true;
  if (bad) {
    ++bad_run_;
    lost_run_ = lost ? lost_run_ + 1 : 0;
    Push(frame);
    // Without a trustworthy start the timing runs on as predicted.
    next_start_ += kBitsPerFrame * length;
    if (lost_run_ >= options_.bad_frames_to_end || bad_run_ >= kFailedFramesToEnd) {
      EndBlock(BlockEnd::kCutOff);
      return true;
    }
  } else {
    if (frames_.size() == 1) MoveFirstFrame(frame.start);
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
    lost_run_ = 0;
    ++good_frames_;
    level_ = 0.9 * level_ + 0.1 * frame.level;
    Push(frame);
    next_start_ = frame.start + kBitsPerFrame * bit_length_;
    if (good_frames_ == options_.min_good_frames) {
      ExtendBackwards();
      // Frames found before the first renumber the steps: a 255, 0 that came too early to end
      // the block may now stand at step 9 or later, and then the block ends there.
      if (const std::size_t zero = FirstEndMarker(); zero != 0) {
        frames_.resize(zero + 1);
        EndBlock(BlockEnd::kEnded);
        return true;
      }
    }
  }
  const std::size_t n = frames_.size();
  if (n >= kEndMarkerMinFrames && frames_[n - 2].code == 255 && frames_[n - 1].code == 0) {
    EndBlock(BlockEnd::kEnded);
  } else if (n >= options_.max_block_bytes) {
    EndBlock(BlockEnd::kCutOff);
  }
  return true;
}

std::size_t TapeScanner::FirstEndMarker() const {
  for (std::size_t i = kEndMarkerMinFrames - 1; i < frames_.size(); ++i) {
    if (frames_[i - 1].code == 255 && frames_[i].code == 0) return i;
  }
  return 0;
}

bool TapeScanner::LooksLikeLeadIn(const FrameReading& frame) {
  // A frame hidden by noise has a low start bit, or at least low bits in its data; the lead-in
  // and the trailer read as a frame of ones.
  int low_bits = 0;
  for (int k = 0; k < 10; ++k) low_bits += frame.margins[static_cast<std::size_t>(k)] < -0.3;
  return frame.margins[0] > -kToneGoesOn && low_bits < 2;
}

void TapeScanner::ExtendBackwards() {
  // A noise burst in the lead-in can pass for a start bit, and the lead-in after it for a frame
  // of ones with a parity bit 1: such a frame before the block's real start goes when its start
  // bit is weak, or when the rest of the block shows even parity, which that frame breaks.
  const bool even = ChooseParity(std::span(frames_).subspan(1)) == ParitySense::kEven;
  bool trimmed = false;
  while (frames_.size() > 1 && frames_.front().code == 0xFF && frames_.front().parity_bit &&
         frames_.front().framing_ok && (even || frames_.front().start_margin > -kStartBitMargin)) {
    frames_.erase(frames_.begin());
    first_start_ = static_cast<double>(frames_.front().first_sample) / decimator_.factor();
    trimmed = true;
  }
  // Then the lead-in lies before the block, and nothing is missing.
  if (trimmed) return;
  const double length = bit_length_;
  const double frame_length = kBitsPerFrame * length;
  // A frame that starts before the lead-in is not the block's: the search stops there, and so
  // never needs samples from before what the lead-in's search kept.
  const auto lead_in_first = static_cast<double>(lead_in_.first);
  const double search = kNarrowSearch * length;
  LoadTones(std::max(first_start_ - kMaxFramesMissed * frame_length - 2 * length,
                     lead_in_first - search - 2 * length) -
                2,
            first_start_ + length + 2, length);
  std::vector<BlockFrame> missed;
  double start = first_start_;
  for (int k = 0; k < kMaxFramesMissed; ++k) {
    const double predicted = start - frame_length;
    if (predicted + search <= lead_in_first || predicted - 1.5 * length < tones_.first()) break;
    const FrameReading frame = FindFrame(tones_, predicted, length, search);
    // Before the first frame lies the lead-in, which reads as a frame of ones, and in heavy
    // noise as ones with a broken start or stop bit.
    if (frame.level < 0.5 * level_ || LooksLikeLeadIn(frame)) break;
    if (!frame.framing_ok && frame.code == 0xFF) break;
    BlockFrame block_frame = ToBlockFrame(frame);
    block_frame.last_sample = ToInput(start) - 1;
    missed.push_back(block_frame);
    start = frame.start;
  }
  frames_.insert(frames_.begin(), missed.rbegin(), missed.rend());
  first_start_ = start;
}

void TapeScanner::Push(const FrameReading& frame) {
  const BlockFrame block_frame = ToBlockFrame(frame);
  // A frame's own length can reach past where the next one starts (a bad frame's start is only
  // predicted, a good one's measured): the earlier frame ends there, so that none share a sample.
  if (!frames_.empty()) {
    std::int64_t& last = frames_.back().last_sample;
    last = std::min(last, block_frame.first_sample - 1);
  }
  frames_.push_back(block_frame);
}

BlockFrame TapeScanner::ToBlockFrame(const FrameReading& frame) const {
  BlockFrame block_frame;
  block_frame.code = frame.code;
  block_frame.parity_bit = frame.parity_bit;
  block_frame.framing_ok = frame.framing_ok;
  block_frame.confidence = frame.confidence;
  block_frame.start_margin = frame.margins[0];
  block_frame.first_sample = ToInput(frame.start);
  block_frame.last_sample = ToInput(frame.start + kBitsPerFrame * frame.bit_length) - 1;
  return block_frame;
}

void TapeScanner::EndBlock(BlockEnd end) {
  // The frames after the last good one are where the signal was lost, not part of the block.
  if (end == BlockEnd::kCutOff) {
    frames_.resize(frames_.size() - std::min(frames_.size(), static_cast<std::size_t>(bad_run_)));
  }
  // A block's data follows its lead-in: frames that the search back from the first one found
  // before the lead-in began were read in the noise ahead of it.
  const std::int64_t lead_in_start = ToInput(static_cast<double>(lead_in_.first));
  const auto after_lead_in = std::find_if(frames_.begin(), frames_.end(), [&](const BlockFrame& f) {
    return f.first_sample > lead_in_start;
  });
  frames_.erase(frames_.begin(), after_lead_in);
  const auto good = std::count_if(frames_.begin(), frames_.end(),
                                  [](const BlockFrame& f) { return f.framing_ok; });
  double resume = frames_.empty() ? next_start_ : 0;
  if (!frames_.empty()) {
    resume = static_cast<double>(frames_.back().last_sample + 1) / decimator_.factor();
  }
  if (good < options_.min_good_frames || 2 * good < static_cast<long>(frames_.size())) {
    // Too little to be a block: what looked like its start may have been noise in the lead-in,
    // so the start bit is looked for again from just after it.
    ResumeStartBitSearch(first_start_ + bit_length_);
    return;
  }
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
  frames_.clear();
  BackToLeadInSearch(resume);
}

void TapeScanner::ResumeStartBitSearch(double position) {
  frames_.clear();
  bit_length_ = 8 * rate_ / lead_in_.frequency;
  // Never back to where the false start was found, or it would be found again.
  cursor_ = std::max(position, trigger_ + 1);
  min_edge_ = cursor_;
  // The lead-in tone must be heard again soon after the false start, or it is over.
  last_high_tone_ = cursor_;
  state_ = State::kSearchingStartBit;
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
