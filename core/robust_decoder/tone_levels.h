// The levels of the two tones in a stretch of the recording, as the scan's stages pass them on.
#ifndef TAPERIX_ROBUST_DECODER_TONE_LEVELS_H_
#define TAPERIX_ROBUST_DECODER_TONE_LEVELS_H_

namespace taperix::robust_decoder {

// Amplitudes of the two tones, each divided by the gain that the filters before give it, so that
// a clean tone of amplitude 1 measures 1.
struct ToneLevels {
  double high = 0;
  double low = 0;
};

}  // namespace taperix::robust_decoder

#endif  // TAPERIX_ROBUST_DECODER_TONE_LEVELS_H_
