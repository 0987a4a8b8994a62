#include "audio/pcm_decoding.h"

#include <cstring>

#include "audio/byte_order.h"
#include "audio/frame_source.h"
#include "audio/g711.h"

namespace taperix::audio {
std::size_t BytesPerSample(PcmEncoding encoding) {
  switch (encoding) {
    case PcmEncoding::kPcm16:
      return 2;
    case PcmEncoding::kPcm24:
      return 3;
    case PcmEncoding::kPcm32:
    case PcmEncoding::kFloat:
      return 4;
    case PcmEncoding::kDouble:
      return 8;
    case PcmEncoding::kPcmU8:
    case PcmEncoding::kALaw:
    case PcmEncoding::kMuLaw:
      return 1;
  }
  return 1;
}

std::string_view SampleFormatName(PcmEncoding encoding) {
  switch (encoding) {
    case PcmEncoding::kPcmU8:
      return "PCM_U8";
    case PcmEncoding::kPcm16:
      return "PCM_16";
    case PcmEncoding::kPcm24:
      return "PCM_24";
    case PcmEncoding::kPcm32:
      return "PCM_32";
    case PcmEncoding::kFloat:
      return "FLOAT";
    case PcmEncoding::kDouble:
      return "DOUBLE";
    case PcmEncoding::kALaw:
      return "ALAW";
    case PcmEncoding::kMuLaw:
      return "ULAW";
  }
  return "";
}

void DecodePcm(PcmEncoding encoding, std::span<const std::uint8_t> raw, std::span<float> out) {
  // Integers are scaled by a power of two, as libsndfile does, so that both give the same
  // floats: 16-bit x / 2^15, 32-bit rounded to float first.
  constexpr float k8 = 1.0f / 128.0f;
  constexpr float k16 = 0x1p-15f;
  constexpr float k24 = 1.0f / 8388608.0f;
  constexpr float k32 = 1.0f / 2147483648.0f;
  // One loop for each encoding, with nothing to decide inside it, so that the compiler turns it
  // into vector code: reading the samples is much of a scan's work.
  const std::size_t width = BytesPerSample(encoding);
  const auto each = [&](auto sample_at) {
    const std::uint8_t* p = raw.data();
    for (float& sample : out) {
      sample = sample_at(p);
      p += width;
    }
  };
  switch (encoding) {
    case PcmEncoding::kPcmU8:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<int>(p[0]) - 128) * k8;
      });
      break;
    case PcmEncoding::kPcm16:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int16_t>(LittleEndian16(p))) * k16;
      });
      break;
    case PcmEncoding::kPcm24:
      each([&](const std::uint8_t* p) {
        const std::int32_t value =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) << 8 |
                                      static_cast<std::uint32_t>(p[1]) << 16 |
                                      static_cast<std::uint32_t>(p[2]) << 24) >>
            8;
        return static_cast<float>(value) * k24;
      });
      break;
    case PcmEncoding::kPcm32:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int32_t>(LittleEndian32(p))) * k32;
      });
      break;
    case PcmEncoding::kFloat:
      each([](const std::uint8_t* p) {
        const std::uint32_t word = LittleEndian32(p);
        float value = 0;
        std::memcpy(&value, &word, sizeof value);
        return value;
      });
      break;
    case PcmEncoding::kDouble:
      each([](const std::uint8_t* p) {
        const std::uint64_t word = LittleEndian32(p) | static_cast<std::uint64_t>(LittleEndian32(p + 4)) << 32;
        double value = 0;
        std::memcpy(&value, &word, sizeof value);
        return static_cast<float>(value);
      });
      break;
    case PcmEncoding::kALaw:
      each([&](const std::uint8_t* p) { return static_cast<float>(ALawToLinear(p[0])) * k16; });
      break;
    case PcmEncoding::kMuLaw:
      each([&](const std::uint8_t* p) { return static_cast<float>(MuLawToLinear(p[0])) * k16; });
      break;
  }
  // Integer samples decode to -1..1 and are never NaN or subnormal: only floats need bounds.
  if (encoding == PcmEncoding::kFloat || encoding == PcmEncoding::kDouble) BoundSamples(out);
}

}  // namespace taperix::audio
