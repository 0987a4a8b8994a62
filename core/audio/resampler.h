// A streaming sample-rate change of one channel, through libsoxr.
#ifndef TAPERIX_AUDIO_RESAMPLER_H_
#define TAPERIX_AUDIO_RESAMPLER_H_

#include <span>
#include <vector>

struct soxr;

namespace taperix::audio {

class Resampler {
 public:
  // Throws std::runtime_error when libsoxr refuses the rates.
  Resampler(double input_rate, double output_rate);
  ~Resampler();
  Resampler(const Resampler&) = delete;
  Resampler& operator=(const Resampler&) = delete;

  // Appends to output what input gives; the filter's delay is taken care of, so output sample k
  // lies at input time k * input_rate / output_rate.
  void Process(std::span<const float> input, std::vector<float>& output);
  // Appends what the filter still holds after the last input.
  void Flush(std::vector<float>& output);

 private:
  void Run(const float* input, std::size_t length, std::vector<float>& output);

  double ratio_;
  soxr* soxr_ = nullptr;  // nullptr: equal rates, samples pass unchanged
};

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_RESAMPLER_H_
