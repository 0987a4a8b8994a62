// Checks a block as it is read and once it has ended: whether a frame still holds the signal,
// when the block is cut off, where its end marker is, and whether what is left is a block at all.
//
// - A frame has lost the signal when its deciding tones fall below kLostLevel of the block's
//   running level (that of its good frames), or when it reads as the lead-in or the trailer
//   going on (a start bit that is no clear 0, and hardly a low bit), even if its bits happen to
//   pass the checks.
// - A frame with a faint bit (its deciding tone below kFaintBitLevel of the block's level: a
//   drop-out silenced part of it) holds no evidence for that bit: it may pass its checks by chance,
//   so it is no byte to call ok.
// - The block's timing is lost after lost_frames_to_end lost frames in a row, or
//   kFailedFramesToEnd failed ones in a row though the signal is there (heavy noise alone fails
//   far fewer in a row): a break, or the block's end. When it is cut off there, the failed frames
//   at the end are not the block's.
// - The end marker is 255, then 0, with the 0 at step 9 or later (frame 17 on); a lost frame is
//   neither half of one. A block ends right after it, or cut off at max_block_bytes frames. Once
//   its first frames stand (frames found before the first renumber the steps), a 255, 0 that
//   came too early to end it may stand at step 9 or later: the block ends there.
// - The trouble's frames are those from the first that failed after a good one, never the
//   block's first frame.
// - A block's data follows its lead-in; it is a block with min_good_frames frames that pass the
//   checks, half of its frames at least.
#ifndef TAPERIX_ROBUST_DECODER_BLOCK_CHECK_H_
#define TAPERIX_ROBUST_DECODER_BLOCK_CHECK_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "robust_decoder/block_assembler.h"
#include "robust_decoder/frame_reader.h"

namespace taperix::robust_decoder {

inline constexpr double kLostLevel = 0.15;
inline constexpr double kFaintBitLevel = 0.25;
inline constexpr int kFailedFramesToEnd = 8;
// The timing is lost, too, when this many frames of a trouble failed, three in four of its frames
// at least (hiss alone fails far fewer, and rarely so many of a stretch).
inline constexpr int kFailedInTrouble = 6;
inline constexpr int kFramesToResume = 3;

// Reads as the lead-in or the trailer: a frame of ones with a start bit that is no clear 0.
bool LooksLikeLeadIn(const FrameReading& frame);

// A frame of the block passed its checks, failed them with the signal there, or lost the signal.
enum class FrameVerdict { kGood, kFailed, kLost };

// Watches a block frame by frame. Trouble starts with a frame that fails after a good one and
// lasts until kFramesToResume frames in a row pass: frames read off their true places (after a
// splice) pass now and then by chance, so the trouble, not only the run of failed frames, tells
// when the timing is lost.
class SignalCheck {
 public:
  explicit SignalCheck(int lost_frames_to_end) : lost_frames_to_end_(lost_frames_to_end) {}

  // A block begins with a good frame of this level.
  void Start(double level);
  FrameVerdict Judge(const FrameReading& frame) const;
  bool Lost(const FrameReading& frame) const;
  bool HasFaintBit(const FrameReading& frame) const;
  // A frame that failed its checks or lost the signal. first_sample: where it starts;
  // last_good_start: where the last good frame before it starts (working rate).
  void CountBad(bool lost, std::int64_t first_sample, double last_good_start);
  void CountGood(double level);
  // The frames after a break go on with the block: the trouble is over.
  void Resume();
  // Whether the block's timing is lost, with bad_run failed frames in a row: a break or its end.
  bool CutOff(int bad_run) const;
  double level() const { return level_; }

  bool in_trouble() const { return trouble_frames_ > 0; }
  // Where the trouble's first frame starts, and the last good frame before it.
  std::int64_t trouble_first_sample() const { return trouble_first_sample_; }
  double trusted_start() const { return trusted_start_; }

 private:
  int lost_frames_to_end_;
  double level_ = 0;
  int lost_run_ = 0;
  int trouble_frames_ = 0;  // read since the trouble began
  int trouble_failed_ = 0;  // of them, failed
  int good_in_a_row_ = 0;
  std::int64_t trouble_first_sample_ = 0;
  double trusted_start_ = 0;
};

// How many of the frames at the end were read since the trouble began, at
// trouble_first_sample (SignalCheck::trouble_first_sample): never the first frame.
std::size_t TroubleFrames(std::span<const BlockFrame> frames, std::int64_t trouble_first_sample);

// Whether the last two frames are the end marker that ends a block (format::EndsBlock).
bool EndsWithEndMarker(std::span<const BlockFrame> frames);
// The index of the 0 of the first end marker that ends a block, or 0 when there is none.
std::size_t FirstEndMarker(std::span<const BlockFrame> frames);
// How the block ends with its last frame: right after the end marker, or cut off at
// max_block_bytes frames; nothing while it goes on.
std::optional<format::BlockEnd> EndAfterLastFrame(std::span<const BlockFrame> frames,
                                                  std::size_t max_block_bytes);
// Once the first frames stand: cuts the block after its first end marker, if it has one.
bool KeepToFirstEndMarker(std::vector<BlockFrame>& frames);

// Leaves what belongs to an ended block: without the bad_run failed frames at the end of one cut
// off, and without the frames that start at or before the lead-in's start (read in the noise
// ahead of it).
void TrimEndedBlock(std::vector<BlockFrame>& frames, bool cut_off, int bad_run,
                    std::int64_t lead_in_start);

// Whether enough of the frames pass the checks for a block.
bool IsBlock(std::span<const BlockFrame> frames, int min_good_frames);

// How many of the frames (those holding the signal) fail their framing or the block's parity
// sense (ChooseParity).
int FailedFrames(std::span<const BlockFrame> frames);
// Whether a block with this many failed frames is troubled: more than kTroubledShare of them. Only
// a troubled block's bits are worth reading again (tone_balance.h, echo_equalizer.h).
inline constexpr double kTroubledShare = 0.02;
bool IsTroubled(std::span<const BlockFrame> frames, int failed);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_BLOCK_CHECK_H_
