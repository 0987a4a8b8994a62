// Finds a lead-in: a tone in the range of the high tone at every speed that stays steady in
// frequency for long enough. Cheap enough to run over hours of silence and noise: two multiply-adds
// per sample, the rest once per block of about a millisecond.
#ifndef TAPERIX_ROBUST_DECODER_LEAD_IN_DETECTOR_H_
#define TAPERIX_ROBUST_DECODER_LEAD_IN_DETECTOR_H_

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace taperix::robust_decoder {

struct LeadInFound {
  std::int64_t first = 0;      // first sample of the first steady window
  std::int64_t confirmed = 0;  // the sample after the window that made it long enough
  double frequency = 0;        // mean over the steady windows, Hz
};

class LeadInDetector {
 public:
  // lowest_hz and highest_hz bound the frequencies a lead-in may have.
  LeadInDetector(double sample_rate, double min_seconds, double lowest_hz, double highest_hz);

  // Starts afresh: the next sample consumed is the one at position.
  void Restart(std::int64_t position);
  std::int64_t position() const { return position_; }
  // The first sample of the steady stretch being followed, or position() when there is none:
  // nothing before it is needed again.
  std::int64_t run_first() const { return run_windows_ > 0 ? run_first_ : window_first_; }

  // Consumes the samples from position() on, and stops right after a lead-in is confirmed;
  // position() tells how far it got.
  std::optional<LeadInFound> Consume(std::span<const float> samples);

 private:
  void StartWindow();
  void EndBlock();
  std::optional<LeadInFound> EndWindow();
  // Where the tone starts in this window: its first block with a fair share of the power.
  std::int64_t ToneStart() const;

  double sample_rate_;
  double centre_hz_;
  double lowest_hz_, highest_hz_;
  int block_;                           // samples per block
  int window_blocks_;                   // blocks per window
  int min_windows_;                     // steady windows that make a lead-in
  std::vector<float> mix_re_, mix_im_;  // the centre tone over one block
  std::complex<double> block_turn_;     // the centre tone's turn over one block

  std::int64_t position_ = 0;
  int in_block_ = 0;
  float sum_re_ = 0, sum_im_ = 0;
  std::complex<double> previous_block_ = 0;
  int blocks_ = 0;  // in this window
  std::complex<double> lag_sum_ = 0;
  double power_sum_ = 0;
  std::int64_t window_first_ = 0;
  std::vector<double> block_powers_;  // of this window's blocks

  int run_windows_ = 0;
  int run_misses_ = 0;  // windows in a row that did not fit the run
  double run_frequency_sum_ = 0;
  std::int64_t run_first_ = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_LEAD_IN_DETECTOR_H_
