#include "robust_decoder/byte_trust.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace taperix::robust_decoder {
namespace {

// The nine bits the code and its parity are read from.
constexpr int kCodeBits = format::kDataBits + 1;
constexpr double kLowestKappa = 0.5;
constexpr double kHighestKappa = 400;
// Half a parity failure more than seen: a clean block is not taken for a perfect one.
constexpr double kUnseenFailures = 0.5;
// A block whose frames fail their parity with unsure bits this often (half a failure more
// counted) is one whose bits do go wrong.
constexpr double kFailingShare = 0.03;
// A bit with a margin below this share of the block's median is unsure.
constexpr double kUnsureShare = 0.5;

bool Counts(const BlockFrame& frame) { return frame.framing_ok && !frame.lost; }

std::array<double, kCodeBits> WrongChances(const BlockFrame& frame, double kappa) {
  std::array<double, kCodeBits> chances{};
  for (int k = 0; k < kCodeBits; ++k) {
    const double margin =
        std::abs(frame.margins[static_cast<std::size_t>(format::kFirstDataBit + k)]);
    chances[static_cast<std::size_t>(k)] = 1 / (1 + std::exp(kappa * margin));
  }
  return chances;
}

// The chance that an odd number of the bits went wrong.
double OddChance(const std::array<double, kCodeBits>& wrong) {
  double product = 1;
  for (double p : wrong) product *= 1 - 2 * p;
  return (1 - product) / 2;
}

bool ParityFails(const BlockFrame& frame, format::ParitySense parity) {
  return !format::ParityHolds(frame.code, frame.parity_bit, parity);
}

// The least sure of the nine bits, and the chance that it alone went wrong given that an odd
// number did.
struct Repair {
  int bit = 0;  // counted from the first data bit; kDataBits is the parity bit
  double chance = 0;
};

Repair BestRepair(const std::array<double, kCodeBits>& wrong) {
  Repair repair;
  repair.bit = static_cast<int>(std::max_element(wrong.begin(), wrong.end()) - wrong.begin());
  double alone = 1;
  for (int k = 0; k < kCodeBits; ++k) {
    const double p = wrong[static_cast<std::size_t>(k)];
    alone *= k == repair.bit ? p : 1 - p;
  }
  const double odd = OddChance(wrong);
  repair.chance = odd > 0 ? alone / odd : 0;
  return repair;
}

// The median size of the bits' margins, and kappa from their spread about it: were each margin
// the sure value mu plus Gaussian noise of deviation s, the likelihood ratio of a margin m would
// be exp(2 mu m / s^2).
struct MarginSpread {
  double median = 0;
  double kappa = kLowestKappa;
};

MarginSpread SpreadOfMargins(std::span<const BlockFrame> frames) {
  std::vector<double> sizes;
  for (const BlockFrame& frame : frames) {
    if (!Counts(frame)) continue;
    for (int k = 0; k < kCodeBits; ++k) {
      sizes.push_back(std::abs(frame.margins[static_cast<std::size_t>(format::kFirstDataBit + k)]));
    }
  }
  MarginSpread spread;
  if (sizes.empty()) return spread;
  const auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
  std::nth_element(sizes.begin(), middle, sizes.end());
  spread.median = *middle;
  for (double& size : sizes) size = std::abs(size - spread.median);
  std::nth_element(sizes.begin(), middle, sizes.end());
  const double s = std::max(1.4826 * *middle, 1e-3);
  spread.kappa = std::clamp(2 * spread.median / (s * s), kLowestKappa, kHighestKappa);
  return spread;
}

double LeastSureMargin(const BlockFrame& frame) {
  double least = 1;
  for (int k = 0; k < kCodeBits; ++k) {
    least = std::min(least,
                     std::abs(frame.margins[static_cast<std::size_t>(format::kFirstDataBit + k)]));
  }
  return least;
}

// The chance that only the parity bit went wrong, given that an odd number did: then the code as
// read is right.
double ParityBitAloneChance(const std::array<double, kCodeBits>& wrong) {
  double alone = 1;
  for (int k = 0; k < kCodeBits; ++k) {
    const double p = wrong[static_cast<std::size_t>(k)];
    alone *= k == format::kDataBits ? p : 1 - p;
  }
  const double odd = OddChance(wrong);
  return odd > 0 ? alone / odd : 0;
}

}  // namespace

BlockSureness BitSureness(std::span<const BlockFrame> frames, format::ParitySense parity) {
  const MarginSpread spread = SpreadOfMargins(frames);
  const double of_margins = spread.kappa;
  // A parity failure in a frame whose bits are all sure was recorded so (or a click took it):
  // it tells nothing of how often bits are misread.
  // Failures beside a frame that lost the signal or its framing belong to that damage (the edge
  // of a drop-out or a splice), and a run of failing frames is one event (a drop-out too short
  // to lose the signal); only separate failures, two at least, say that the block's bits go
  // wrong here and there, where errors in pairs that keep the parity become likely.
  const auto beside_damage = [&](std::size_t k) {
    const auto damaged = [&](std::size_t at) { return !Counts(frames[at]); };
    return (k > 0 && damaged(k - 1)) || (k + 1 < frames.size() && damaged(k + 1));
  };
  double failures = 0;
  double scattered = 0;  // runs of failing frames, a run counted once
  bool in_run = false;
  for (std::size_t k = 0; k < frames.size(); ++k) {
    const BlockFrame& frame = frames[k];
    const bool fails = Counts(frame) && ParityFails(frame, parity) &&
                       LeastSureMargin(frame) < kUnsureShare * spread.median;
    if (fails) {
      failures += 1;
      if (!in_run && !beside_damage(k)) scattered += 1;
    }
    in_run = fails;
  }
  if (failures == 0) return {of_margins, false};
  failures += kUnseenFailures;
  double counted = 0;
  for (const BlockFrame& frame : frames) counted += Counts(frame);
  // One failure alone is no rate: a short program with one bad frame keeps the usual bar.
  const bool bits_fail = scattered >= 2 && scattered + kUnseenFailures >= kFailingShare * counted;
  auto expected = [&](double kappa) {
    double sum = 0;
    for (const BlockFrame& frame : frames) {
      if (Counts(frame)) sum += OddChance(WrongChances(frame, kappa));
    }
    return sum;
  };
  // The expected failures fall as kappa grows: bisection on its logarithm.
  double low = std::log(kLowestKappa);
  double high = std::log(kHighestKappa);
  high = std::min(high, std::log(of_margins));
  if (expected(std::exp(high)) >= failures) return {std::exp(high), bits_fail};
  if (expected(std::exp(low)) <= failures) return {kLowestKappa, bits_fail};
  for (int step = 0; step < 30; ++step) {
    const double middle = (low + high) / 2;
    if (expected(std::exp(middle)) > failures) {
      low = middle;
    } else {
      high = middle;
    }
  }
  return {std::exp((low + high) / 2), bits_fail};
}

double CodeProbability(const BlockFrame& frame, format::ParitySense parity, double kappa) {
  const auto wrong = WrongChances(frame, kappa);
  if (ParityFails(frame, parity)) return BestRepair(wrong).chance;
  double none = 1;
  for (double p : wrong) none *= 1 - p;
  const double even = 1 - OddChance(wrong);
  return even > 0 ? none / even : 0;
}

void JudgeBytes(std::span<BlockFrame> frames, format::ParitySense parity) {
  const BlockSureness sureness = BitSureness(frames, parity);
  const double kappa = sureness.kappa;
  const double ok_probability =
      sureness.bits_fail ? kOkProbabilityWhereBitsFail : kOkProbability;
  for (BlockFrame& frame : frames) {
    if (frame.lost) continue;
    // Unsure for other reasons (a faint bit, a splice near): no chance to speak of.
    frame.probability = frame.confidence > 0 ? CodeProbability(frame, parity, kappa) : 0;
    if (!Counts(frame)) continue;
    if (ParityFails(frame, parity)) {
      const Repair repair = BestRepair(WrongChances(frame, kappa));
      if (repair.chance < kRepairProbability) {
        // Its code as read is right only where the parity bit alone went wrong.
        frame.probability = ParityBitAloneChance(WrongChances(frame, kappa));
        continue;
      }
      if (repair.bit == format::kDataBits) {
        frame.parity_bit = !frame.parity_bit;
      } else {
        frame.code = static_cast<std::uint8_t>(frame.code ^ (1u << repair.bit));
      }
      frame.margins[static_cast<std::size_t>(format::kFirstDataBit + repair.bit)] *= -1;
      frame.repaired = true;
    } else if (frame.probability < ok_probability) {
      frame.confidence = 0;
    }
  }
}

}  // namespace taperix::robust_decoder
