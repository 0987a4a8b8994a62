// Brings any sample rate down to a working rate of about 11 kHz (never below the input's own),
// which holds the tones at every speed with room to spare, so that everything after it costs a
// quarter or less per second of recording at 44.1 kHz and above.
#ifndef TAPERIX_ROBUST_DECODER_DECIMATOR_H_
#define TAPERIX_ROBUST_DECODER_DECIMATOR_H_

#include <cstdint>
#include <span>
#include <vector>

namespace taperix::robust_decoder {

class Decimator {
 public:
  explicit Decimator(double input_rate);

  int factor() const { return factor_; }
  double output_rate() const { return output_rate_; }

  // Appends to out every output sample that the input so far completes. Output sample j is
  // centred on input sample j * factor(), so positions map back by a multiplication alone.
  void Process(std::span<const float> input, std::vector<float>& out);

  // Appends the outputs that wait for input after the last sample (it reads zeros there).
  void Flush(std::vector<float>& out);

  // Amplitude gain of the low-pass at a frequency.
  double GainAt(double hz) const;

 private:
  int factor_;
  double input_rate_;
  double output_rate_;
  int half_;                    // taps on either side of the centre
  std::vector<float> taps_;     // 2 * half_ + 1
  std::vector<float> history_;  // input from input sample next_output_ * factor_ - half_ on
  std::int64_t inputs_ = 0;     // input samples seen
  std::int64_t next_output_ = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_DECIMATOR_H_
