// The energy of each tone over any stretch of samples, independent of phase and polarity: the
// samples are mixed with both tones once, and the running sums of the products give the
// correlation over any stretch (even with fractional ends) in constant time.
#ifndef TAPERIX_ROBUST_DECODER_TONE_CORRELATOR_H_
#define TAPERIX_ROBUST_DECODER_TONE_CORRELATOR_H_

#include <complex>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "format/tones.h"
#include "robust_decoder/tone_levels.h"
#include "robust_decoder/tone_projection.h"

namespace taperix::robust_decoder {

struct TonePair {
  double high_hz = format::kNominalHighHz;
  double low_hz = format::kNominalLowHz;
  double high_gain = 1;
  double low_gain = 1;
};

class ToneCorrelator {
 public:
  // Mixes samples, the first of them at position origin, with both tones.
  void Load(std::span<const float> samples, std::int64_t origin, double sample_rate,
            const TonePair& tones);

  // Both tones over [from, to), in absolute positions; the stretch lies inside the loaded samples.
  ToneLevels Measure(double from, double to) const;

  // Both tones over levels.size() bits of bit_length each, back to back from start: the same as
  // measuring each bit on its own, but every boundary between two bits is looked up once.
  void MeasureBits(double start, double bit_length, std::span<ToneLevels> levels) const;

  // Both tones' complex correlations over levels.size() bits from start, each scaled as the
  // amplitudes are and turned so that the phase refers to position `anchor`: a steady tone then
  // measures the same phase in every bit wherever the correlator was loaded, as long as its
  // frequency holds whole cycles in a bit.
  struct ComplexLevels {
    std::complex<double> high;
    std::complex<double> low;
  };
  void MeasureBitsComplex(double start, double bit_length, double anchor,
                          std::span<ComplexLevels> levels) const;

  // How a bit's levels read as a margin, above 0 a 1: (high - low) / (high + low), the stronger
  // tone deciding, or by a projection (tone_projection.h) where the block's tones are out of
  // balance. Loading keeps the rule.
  void ReadBitsBy(const std::optional<ToneProjection>& rule) { rule_ = rule; }
  const std::optional<ToneProjection>& bit_rule() const { return rule_; }
  double BitMargin(const ToneLevels& bit) const;

  double first() const { return static_cast<double>(origin_); }
  double end() const { return static_cast<double>(origin_) + static_cast<double>(count_); }

 private:
  // Both tones' running sums up to one position: looked up together, as they are always needed.
  struct RunningSums {
    std::complex<double> high;
    std::complex<double> low;
  };

  RunningSums At(double x) const;

  std::int64_t origin_ = 0;
  std::size_t count_ = 0;
  double high_scale_ = 2, low_scale_ = 2;
  double high_turn_ = 0, low_turn_ = 0;  // radians per sample of each tone
  std::vector<RunningSums> sums_;        // count_ + 1 of them
  std::optional<ToneProjection> rule_;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_TONE_CORRELATOR_H_
