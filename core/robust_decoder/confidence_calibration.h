// A byte's confidence as the share of such bytes that are right: byte_trust.h's chance that a
// code is right comes from a model of independent bits with Gaussian margins, which echoes, a
// codec and a capture chain's pumping do not follow, so the chance is mapped to how often codes
// given it were right over many synthesized recordings of every condition the scan reads.
//
// The map is monotone and strictly increasing: bytes keep their order of confidence (a merge of
// takes picks the same byte), and only the figure changes.
#ifndef TAPERIX_ROBUST_DECODER_CONFIDENCE_CALIBRATION_H_
#define TAPERIX_ROBUST_DECODER_CONFIDENCE_CALIBRATION_H_

#include <span>

#include "robust_decoder/block_assembler.h"

namespace taperix::robust_decoder {

// The confidence for a chance in [0, 1].
double CalibratedConfidence(double chance);

// Maps the probability of every frame that was judged (probability >= 0).
void CalibrateConfidences(std::span<BlockFrame> frames);

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_CONFIDENCE_CALIBRATION_H_
