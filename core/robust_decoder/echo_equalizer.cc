#include "robust_decoder/echo_equalizer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <complex>
#include <cstdint>

#include "format/frame.h"
#include "robust_decoder/block_check.h"
#include "robust_decoder/block_frames.h"

namespace taperix::robust_decoder {
namespace {

// The bias, the bit itself and the kEchoBits bits before it.
constexpr int kTerms = kEchoBits + 2;
// Old bits are forgotten at this rate, so that a slowly turning phase is followed.
constexpr double kForgetting = 0.995;
// Lead-in bits the estimate starts from, before the first frame.
constexpr int kLeadInBits = 48;

using Complex = std::complex<double>;

// Recursive least squares for both tones at once: their regressors (the bits) are the same, so
// they share one real inverse correlation matrix.
class EchoModel {
 public:
  EchoModel() {
    for (int i = 0; i < kTerms; ++i) p_[Index(i, i)] = 100;
  }

  // The bits before the one decided next, newest first; 0.5 where unknown.
  void Push(double bit) {
    std::rotate(history_.rbegin(), history_.rbegin() + 1, history_.rend());
    history_[0] = bit;
  }

  // The correlations predicted for the next bit being `bit`.
  std::pair<Complex, Complex> Predict(double bit) const {
    const auto u = Regressor(bit);
    Complex high = 0, low = 0;
    for (int i = 0; i < kTerms; ++i) {
      high += high_[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(i)];
      low += low_[static_cast<std::size_t>(i)] * u[static_cast<std::size_t>(i)];
    }
    return {high, low};
  }

  // Learns from the next bit, which was `bit`, measuring high and low.
  void Learn(double bit, Complex high, Complex low) {
    const auto u = Regressor(bit);
    std::array<double, kTerms> pu{};
    double upu = 0;
    for (int i = 0; i < kTerms; ++i) {
      double sum = 0;
      for (int j = 0; j < kTerms; ++j) sum += p_[Index(i, j)] * u[static_cast<std::size_t>(j)];
      pu[static_cast<std::size_t>(i)] = sum;
      upu += u[static_cast<std::size_t>(i)] * sum;
    }
    const double denominator = kForgetting + upu;
    const auto [high_predicted, low_predicted] = Predict(bit);
    const Complex high_error = high - high_predicted;
    const Complex low_error = low - low_predicted;
    for (int i = 0; i < kTerms; ++i) {
      const double gain = pu[static_cast<std::size_t>(i)] / denominator;
      high_[static_cast<std::size_t>(i)] += gain * high_error;
      low_[static_cast<std::size_t>(i)] += gain * low_error;
    }
    for (int i = 0; i < kTerms; ++i) {
      for (int j = 0; j < kTerms; ++j) {
        p_[Index(i, j)] = (p_[Index(i, j)] - pu[static_cast<std::size_t>(i)] *
                                                 pu[static_cast<std::size_t>(j)] / denominator) /
                          kForgetting;
      }
    }
  }

 private:
  static std::size_t Index(int i, int j) { return static_cast<std::size_t>(i * kTerms + j); }

  std::array<double, kTerms> Regressor(double bit) const {
    std::array<double, kTerms> u{};
    u[0] = 1;
    u[1] = bit;
    for (int k = 0; k < kEchoBits; ++k) u[static_cast<std::size_t>(k + 2)] = history_[k];
    return u;
  }

  std::array<double, kEchoBits> history_{};
  std::array<Complex, kTerms> high_{};
  std::array<Complex, kTerms> low_{};
  std::array<double, kTerms * kTerms> p_{};
};

bool KnownBit(int k) { return k == format::kStartBit || k >= format::kFirstStopBit; }
double KnownValue(int k) { return k == format::kStartBit ? 0 : 1; }

// Reads every bit of the frames once with the model: decided by the model (decide) or taken from
// the first reading, learning from each. Writes the model's margins when deciding.
void Pass(EchoModel& model, const ToneCorrelator& tones, std::span<const double> starts,
          double bit_length, double anchor, std::vector<BlockFrame>& frames, bool decide,
          std::vector<std::array<double, format::kFrameBits>>& margins) {
  std::array<ToneCorrelator::ComplexLevels, format::kFrameBits> bits;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (frames[f].lost) {
      for (int k = 0; k < format::kFrameBits; ++k) model.Push(0.5);
      continue;
    }
    tones.MeasureBitsComplex(starts[f], bit_length, anchor, bits);
    for (int k = 0; k < format::kFrameBits; ++k) {
      const auto& measured = bits[static_cast<std::size_t>(k)];
      double bit;
      if (decide) {
        const auto [high0, low0] = model.Predict(0);
        const auto [high1, low1] = model.Predict(1);
        const double d0 = std::norm(measured.high - high0) + std::norm(measured.low - low0);
        const double d1 = std::norm(measured.high - high1) + std::norm(measured.low - low1);
        const double margin = d0 + d1 > 0 ? (d0 - d1) / (d0 + d1) : 0;
        margins[f][static_cast<std::size_t>(k)] = margin;
        bit = KnownBit(k) ? KnownValue(k) : (margin > 0 ? 1 : 0);
      } else {
        bit = KnownBit(k) ? KnownValue(k)
                          : (frames[f].margins[static_cast<std::size_t>(k)] > 0 ? 1 : 0);
      }
      model.Learn(bit, measured.high, measured.low);
      model.Push(bit);
    }
  }
}

void Train(EchoModel& model, const ToneCorrelator& tones, double first_start, double bit_length,
           double lead_in_first, double anchor) {
  const int count = std::clamp(
      static_cast<int>(std::floor((first_start - lead_in_first) / bit_length)) - 1, 0, kLeadInBits);
  std::array<ToneCorrelator::ComplexLevels, 1> bit;
  for (int n = count; n >= 1; --n) {
    tones.MeasureBitsComplex(first_start - n * bit_length, bit_length, anchor, bit);
    model.Learn(1, bit[0].high, bit[0].low);
    model.Push(1);
  }
}

}  // namespace

bool EqualizeEchoes(WorkingSignal& signal, std::vector<BlockFrame>& frames, double bit_length,
                    double lead_in_first) {
  if (frames.empty()) return false;
  const int failed = FailedFrames(frames);
  if (!IsTroubled(frames, failed)) return false;

  const std::vector<double> starts = WorkingStarts(frames, signal);
  // One reference through the whole block: the bit length from the first frame to the last.
  double length = bit_length;
  if (frames.size() > 1) {
    length = (starts.back() - starts.front()) /
             (static_cast<double>(frames.size() - 1) * format::kFrameBits);
    if (std::abs(length / bit_length - 1) > 0.05) length = bit_length;
  }
  const double from = std::max({lead_in_first, starts.front() - (kLeadInBits + 2) * length,
                                static_cast<double>(signal.first()) + 1});
  const double to = starts.back() + (format::kFrameBits + 1) * length;
  const ToneCorrelator& tones = signal.Load(from, to, length);
  const double anchor = tones.first();

  std::vector<std::array<double, format::kFrameBits>> margins(frames.size());
  EchoModel model;
  Train(model, tones, starts.front(), length, from, anchor);
  Pass(model, tones, starts, length, anchor, frames, false, margins);
  // Again from the start, with what the first pass learnt.
  EchoModel trained = model;
  Train(trained, tones, starts.front(), length, from, anchor);
  Pass(trained, tones, starts, length, anchor, frames, true, margins);

  std::vector<BlockFrame> read_again = frames;
  for (std::size_t f = 0; f < frames.size(); ++f) {
    if (!read_again[f].lost) ReadBitsAgain(read_again[f], margins[f]);
  }
  if (FailedFrames(read_again) >= failed) return false;
  frames = std::move(read_again);
  return true;
}

}  // namespace taperix::robust_decoder
