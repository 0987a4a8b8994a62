// The recording as every stage of the scan sees it: brought down to the working rate, high-passed,
// held from the oldest sample a stage still needs to the newest, and loaded into a tone correlator
// for any stretch at the tones that fit a bit length. Once Flush has been called the recording is
// complete: a stretch it does not hold by then never comes, and the stages stop waiting for it.
#ifndef TAPERIX_ROBUST_DECODER_WORKING_SIGNAL_H_
#define TAPERIX_ROBUST_DECODER_WORKING_SIGNAL_H_

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "robust_decoder/decimator.h"
#include "robust_decoder/high_pass.h"
#include "robust_decoder/sample_store.h"
#include "robust_decoder/tone_correlator.h"

namespace taperix::robust_decoder {

class WorkingSignal {
 public:
  explicit WorkingSignal(double input_rate);

  // Appends the working-rate samples that the input so far completes.
  void Append(std::span<const float> input);
  // Appends those that wait for input after the last sample: the recording has ended.
  void Flush();
  bool complete() const { return complete_; }
  // Whether the samples up to `to` are held (or were, before DropBefore).
  bool Holds(double to) const { return static_cast<double>(end()) >= to; }
  // Whether the samples up to `to` are still to come: not held yet, and the recording goes on.
  bool Awaits(double to) const { return !complete_ && !Holds(to); }

  double rate() const { return rate_; }
  int decimation() const { return decimator_.factor(); }
  std::int64_t first() const { return store_.first(); }
  std::int64_t end() const { return store_.end(); }
  std::span<const float> View(std::int64_t from, std::int64_t to) const {
    return store_.View(from, to);
  }
  // Lets go of the samples before position.
  void DropBefore(std::int64_t position) { store_.DropBefore(position); }

  // Loads the correlator with [from, to) (clipped to what is held) at the high tone whose eight
  // cycles last bit_length and the low tone an octave below, and returns it. The reference stays
  // valid until the next Load.
  const ToneCorrelator& Load(double from, double to, double bit_length);

  // How the correlator reads bits from now on (ToneCorrelator::ReadBitsBy): the rule of the block
  // being read, none between blocks.
  void ReadBitsBy(const std::optional<ToneProjection>& rule) { tones_.ReadBitsBy(rule); }
  const std::optional<ToneProjection>& bit_rule() const { return tones_.bit_rule(); }

  // A working-rate position as a sample number of the input, and back.
  std::int64_t ToInput(double working) const;
  double ToWorking(std::int64_t input) const;

 private:
  Decimator decimator_;
  double rate_;
  HighPass high_pass_;
  SampleStore store_;
  ToneCorrelator tones_;
  std::vector<float> scratch_;
  bool complete_ = false;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_WORKING_SIGNAL_H_
