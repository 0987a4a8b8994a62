#include "robust_decoder/block_check.h"

#include <algorithm>

#include "format/block.h"
#include "format/frame.h"

namespace taperix::robust_decoder {
namespace {

// A start bit above this does not read as the 0 of a frame.
constexpr double kToneGoesOn = 0.1;

}  // namespace

bool LooksLikeLeadIn(const FrameReading& frame) {
  // A frame hidden by noise has a low start bit, or at least low bits in its data; the lead-in
  // and the trailer read as a frame of ones.
  int low_bits = 0;
  for (int k = 0; k < 10; ++k) low_bits += frame.margins[static_cast<std::size_t>(k)] < -0.3;
  return frame.margins[0] > -kToneGoesOn && low_bits < 2;
}

void SignalCheck::Start(double level) {
  level_ = level;
  Resume();
}

void SignalCheck::Resume() {
  lost_run_ = 0;
  trouble_frames_ = 0;
  trouble_failed_ = 0;
  good_in_a_row_ = 0;
}

void SignalCheck::CountBad(bool lost, std::int64_t first_sample, double last_good_start) {
  lost_run_ = lost ? lost_run_ + 1 : 0;
  if (!in_trouble()) {
    trouble_first_sample_ = first_sample;
    trusted_start_ = last_good_start;
  }
  ++trouble_frames_;
  ++trouble_failed_;
  good_in_a_row_ = 0;
}

FrameVerdict SignalCheck::Judge(const FrameReading& frame) const {
  if (Lost(frame)) return FrameVerdict::kLost;
  return frame.framing_ok ? FrameVerdict::kGood : FrameVerdict::kFailed;
}

bool SignalCheck::Lost(const FrameReading& frame) const {
  return frame.level < kLostLevel * level_ || LooksLikeLeadIn(frame);
}

bool SignalCheck::HasFaintBit(const FrameReading& frame) const {
  return frame.faintest < kFaintBitLevel * level_;
}

void SignalCheck::CountGood(double level) {
  lost_run_ = 0;
  level_ = 0.9 * level_ + 0.1 * level;
  if (!in_trouble()) return;
  ++trouble_frames_;
  if (++good_in_a_row_ >= kFramesToResume) Resume();
}

bool SignalCheck::CutOff(int bad_run) const {
  return lost_run_ >= lost_frames_to_end_ || bad_run >= kFailedFramesToEnd ||
         (trouble_failed_ >= kFailedInTrouble && 4 * trouble_failed_ >= 3 * trouble_frames_);
}

namespace {

// Whether the frame at index zero (from 1 on) is the 0 of an end marker. A lost frame holds no
// byte, so it is neither half of one, whatever its bits happened to read.
bool EndsAt(std::span<const BlockFrame> frames, std::size_t zero) {
  const BlockFrame& before = frames[zero - 1];
  const BlockFrame& frame = frames[zero];
  return !before.lost && !frame.lost &&
         format::EndsBlock(before.code, frame.code, format::StepOfIndex(zero));
}

}  // namespace

std::size_t TroubleFrames(std::span<const BlockFrame> frames, std::int64_t trouble_first_sample) {
  const auto trouble = std::find_if(frames.begin(), frames.end(), [&](const BlockFrame& f) {
    return f.first_sample >= trouble_first_sample;
  });
  // The block's first frame stays, whatever came after it.
  return std::min(frames.size() - 1, static_cast<std::size_t>(frames.end() - trouble));
}

bool EndsWithEndMarker(std::span<const BlockFrame> frames) {
  return frames.size() >= 2 && EndsAt(frames, frames.size() - 1);
}

std::size_t FirstEndMarker(std::span<const BlockFrame> frames) {
  for (std::size_t i = 1; i < frames.size(); ++i) {
    if (EndsAt(frames, i)) return i;
  }
  return 0;
}

std::optional<format::BlockEnd> EndAfterLastFrame(std::span<const BlockFrame> frames,
                                                  std::size_t max_block_bytes) {
  if (EndsWithEndMarker(frames)) return format::BlockEnd::kEnded;
  if (frames.size() >= max_block_bytes) return format::BlockEnd::kCutOff;
  return std::nullopt;
}

bool KeepToFirstEndMarker(std::vector<BlockFrame>& frames) {
  const std::size_t zero = FirstEndMarker(frames);
  if (zero == 0) return false;
  frames.resize(zero + 1);
  return true;
}

void TrimEndedBlock(std::vector<BlockFrame>& frames, bool cut_off, int bad_run,
                    std::int64_t lead_in_start) {
  if (cut_off) {
    frames.resize(frames.size() - std::min(frames.size(), static_cast<std::size_t>(bad_run)));
  }
  const auto after_lead_in = std::find_if(frames.begin(), frames.end(), [&](const BlockFrame& f) {
    return f.first_sample > lead_in_start;
  });
  frames.erase(frames.begin(), after_lead_in);
}

bool IsBlock(std::span<const BlockFrame> frames, int min_good_frames) {
  const auto good =
      std::count_if(frames.begin(), frames.end(), [](const BlockFrame& f) { return f.framing_ok; });
  return good >= min_good_frames && 2 * good >= static_cast<long>(frames.size());
}

int FailedFrames(std::span<const BlockFrame> frames) {
  const format::ParitySense parity = ChooseParity(frames);
  int failed = 0;
  for (const BlockFrame& frame : frames) {
    if (frame.lost) continue;
    failed += !frame.framing_ok || !format::ParityHolds(frame.code, frame.parity_bit, parity);
  }
  return failed;
}

bool IsTroubled(std::span<const BlockFrame> frames, int failed) {
  return failed > kTroubledShare * static_cast<double>(frames.size());
}

}  // namespace taperix::robust_decoder
