#include "audio/resampler.h"

#include <soxr.h>

#include <cmath>
#include <stdexcept>
#include <string>

namespace taperix::audio {

Resampler::Resampler(double input_rate, double output_rate) : ratio_(output_rate / input_rate) {
  if (input_rate == output_rate) return;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  // High quality: the pass band reaches 91 % of the output's Nyquist frequency (5 kHz at
  // 11025 Hz), far above the tones, and the stop band keeps hiss from folding onto them.
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_ = soxr_create(input_rate, output_rate, 1, &error, &io, &quality, &runtime);
  if (error != nullptr) {
    throw std::runtime_error(std::string("cannot change the sample rate: ") + error);
  }
}

Resampler::~Resampler() {
  if (soxr_ != nullptr) soxr_delete(soxr_);
}

void Resampler::Process(std::span<const float> input, std::vector<float>& output) {
  if (soxr_ == nullptr) {
    output.insert(output.end(), input.begin(), input.end());
    return;
  }
  if (!input.empty()) Run(input.data(), input.size(), output);
}

void Resampler::Flush(std::vector<float>& output) {
  if (soxr_ != nullptr) Run(nullptr, 0, output);
}

void Resampler::Run(const float* input, std::size_t length, std::vector<float>& output) {
  const auto room = static_cast<std::size_t>(std::ceil(static_cast<double>(length) * ratio_)) + 256;
  std::size_t consumed = 0;
  while (true) {
    const std::size_t start = output.size();
    output.resize(start + room);
    std::size_t input_done = 0;
    std::size_t output_done = 0;
    const soxr_error_t error =
        soxr_process(soxr_, input == nullptr ? nullptr : input + consumed, length - consumed,
                     &input_done, output.data() + start, room, &output_done);
    output.resize(start + output_done);
    if (error != nullptr) throw std::runtime_error(std::string("resampling failed: ") + error);
    consumed += input_done;
    // Done when all input is taken and the output had room to spare.
    if (consumed >= length && output_done < room) break;
  }
}

}  // namespace taperix::audio
