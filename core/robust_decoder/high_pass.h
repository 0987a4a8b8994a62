// A second-order Butterworth high-pass: takes away a DC offset, mains hum and the rumble of the
// deck, and leaves the tones (above 950 Hz at every speed) almost untouched.
#ifndef TAPERIX_ROBUST_DECODER_HIGH_PASS_H_
#define TAPERIX_ROBUST_DECODER_HIGH_PASS_H_

#include <span>

namespace taperix::robust_decoder {

class HighPass {
 public:
  HighPass(double sample_rate, double corner_hz);

  void Process(std::span<float> samples);

  // Amplitude gain at a frequency.
  double GainAt(double hz) const;

 private:
  double sample_rate_;
  double b0_, b1_, b2_, a1_, a2_;
  double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_HIGH_PASS_H_
