// Turning the bytes of interleaved PCM samples into floats in -1..1, for the readers that decode
// samples themselves (a WAVE file without libsndfile, a stream on standard input). Integers are
// scaled by a power of two, as libsndfile does, so that every reader gives the same floats.
#ifndef TAPERIX_AUDIO_PCM_DECODING_H_
#define TAPERIX_AUDIO_PCM_DECODING_H_

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace taperix::audio {

// Little-endian samples; kPcmU8 is unsigned with 128 for silence, the others signed.
enum class PcmEncoding { kPcmU8, kPcm16, kPcm24, kPcm32, kFloat, kDouble, kALaw, kMuLaw };

// The bytes one sample takes.
std::size_t BytesPerSample(PcmEncoding encoding);

// libsndfile's name of the sample format: "PCM_U8", "PCM_16", ..., "FLOAT", "DOUBLE", "ALAW",
// "ULAW".
std::string_view SampleFormatName(PcmEncoding encoding);

// Decodes out.size() samples from raw, which holds at least BytesPerSample each. Float samples
// are bounded (BoundSamples); integer ones are in -1..1 by their scale.
void DecodePcm(PcmEncoding encoding, std::span<const std::uint8_t> raw, std::span<float> out);

}  // namespace taperix::audio

#endif  // TAPERIX_AUDIO_PCM_DECODING_H_
