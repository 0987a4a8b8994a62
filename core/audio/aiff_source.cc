/*
 * Parses the header once, at construction, and turns stored samples into floats on request. The
 * constructor tests for an empty or foreign file, then ReadHeader walks the chunks up to SSND,
 * settles the sample encoding and width and places frames_ over the sample bytes. ReadFrames takes
 * raw slices from frames_ and hands them to Decode, which steps by bytes_per_sample_ and
 * interprets by encoding_, so the two must stay matched.
 */
#include "audio/aiff_source.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "audio/audio_error.h"
#include "audio/byte_order.h"
#include "audio/format_limits.h"
#include "audio/g711.h"

namespace taperix::audio {
namespace {

using Reason = AudioError::Reason;

// Chunks in front of the samples stay far below this.
constexpr std::uint64_t kMaxHeaderBytes = 64ull << 20;

// The sample rate, an 80-bit IEEE extended number; 0 for one that is no rate.
double ExtendedRate(const std::uint8_t* p) {
  // The mantissa is taken as a whole 64-bit integer, so 63 comes off besides the bias 16383. For
  // 44100 Hz the exponent field is 16398, giving -48, and the mantissa 0xAC44 << 48 scales back to
  // 44100.
  const int exponent = (BigEndian16(p) & 0x7FFF) - 16383 - 63;
  const std::uint64_t mantissa = BigEndian64(p + 2);
  // Infinities and NaNs have the largest exponent field and so fall out here, as do negative
  // numbers and vanishingly small ones.
  if ((p[0] & 0x80) != 0 || exponent > 0 || exponent < -200) return 0;
  return std::ldexp(static_cast<double>(mantissa), exponent);
}

}  // namespace

bool AiffSource::LooksLikeAiff(ByteSource& bytes) {
  std::array<std::uint8_t, 12> head{};
  if (bytes.ReadAt(0, head) < head.size()) return false;
  // Bytes 4 to 7, the FORM size, are not looked at.
  return std::memcmp(head.data(), "FORM", 4) == 0 &&
         (std::memcmp(head.data() + 8, "AIFF", 4) == 0 ||
          std::memcmp(head.data() + 8, "AIFC", 4) == 0);
}

AiffSource::AiffSource(ByteSource& bytes, std::string_view name)
    : bytes_(bytes), name_(name), frames_(bytes) {
  // Tested first, because an empty file would also fail the signature test and be reported as
  // kNotAudio.
  if (bytes_.size() == 0) throw AudioError(Reason::kEmpty, name_, "is empty");
  if (!LooksLikeAiff(bytes_)) throw AudioError(Reason::kNotAudio, name_, "is not an audio file");
  ReadHeader();
}

void AiffSource::ReadHeader() {
  const std::uint64_t file_size = bytes_.size();
  const auto damaged = [&](const std::string& why) {
    return AudioError(Reason::kNotAudio, name_, "is damaged or not an audio file (" + why + ")");
  };
  std::array<std::uint8_t, 12> form{};
  bytes_.ReadAt(0, form);
  const bool compressed_form = std::memcmp(form.data() + 8, "AIFC", 4) == 0;
  std::array<std::uint8_t, 22> comm{};
  bool have_comm = false;
  std::uint16_t bits = 0;
  std::string compression = "NONE";
  std::uint64_t data_size = 0;
  std::uint64_t data_offset = 0;
  bool data_cut_short = false;
  std::uint64_t offset = 12;
  for (;;) {
    std::array<std::uint8_t, 8> chunk{};
    // Each pass moves at least 8 bytes on, so the walk ends at SSND, at the end of the bytes or at
    // the limit.
    if (offset > kMaxHeaderBytes || bytes_.ReadAt(offset, chunk) < chunk.size()) {
      throw damaged(have_comm ? "no SSND chunk" : "no COMM chunk");
    }
    const std::uint32_t size = BigEndian32(chunk.data() + 4);
    const std::uint64_t body = offset + chunk.size();
    if (std::memcmp(chunk.data(), "COMM", 4) == 0) {
      // AIFF-C puts a four-byte compression code after the 18 bytes both forms share.
      if (size < 18 || (compressed_form && size < 22)) throw damaged("COMM chunk too short");
      const std::size_t wanted = compressed_form ? 22 : 18;
      if (bytes_.ReadAt(body, std::span(comm).first(wanted)) < wanted) {
        throw damaged("COMM chunk cut short");
      }
      // The frame count in bytes 2 to 5 is left unused; the frames are counted from the sample
      // bytes instead.
      format_.channels = BigEndian16(comm.data());
      bits = BigEndian16(comm.data() + 6);
      const double rate = ExtendedRate(comm.data() + 8);
      // The upper bound keeps the conversion to 32 bits in range; 0 marks an unusable rate.
      format_.sample_rate =
          rate > 0 && rate < 1e7 ? static_cast<std::uint32_t>(std::lround(rate)) : 0;
      if (compressed_form) compression.assign(reinterpret_cast<const char*>(comm.data() + 18), 4);
      have_comm = true;
    } else if (std::memcmp(chunk.data(), "SSND", 4) == 0) {
      if (!have_comm) throw damaged("SSND before COMM chunk");
      std::array<std::uint8_t, 8> block{};
      if (size < 8 || bytes_.ReadAt(body, block) < block.size())
        throw damaged("SSND chunk too short");
      // SSND opens with two 32-bit fields, offset and block size; the offset counts the bytes to
      // skip before the first frame.
      data_offset = body + 8 + BigEndian32(block.data());
      // The inner minimum keeps the unsigned subtraction from wrapping: size 1008 with offset 2000
      // claims 0 bytes, with offset 0 it claims 1000.
      const std::uint64_t claimed =
          size - 8 - std::min<std::uint64_t>(size - 8, BigEndian32(block.data()));
      // If 1000 bytes are claimed and 600 are there, 600 are used and the recording is marked as
      // cut short.
      const std::uint64_t available = file_size - std::min(file_size, data_offset);
      data_cut_short = claimed > available;
      data_size = std::min(claimed, available);
      CheckRateAndChannels(format_.sample_rate, format_.channels, name_);
      break;
    }
    // A chunk of size 5 takes 8 + 6 bytes. The sum is made in 64 bits, so a huge size cannot wrap
    // it backwards.
    offset = body + size + (size & 1);  // chunks are padded to an even length
  }

  format_.container = "AIFF";
  // Rounded up to whole bytes: 12 bits take 2. AIFF left-justifies samples in their bytes, so the
  // full-width scale still fits. 0 bits give width 0, which the PCM branch refuses.
  const std::size_t width = (bits + 7u) / 8u;
  const bool plain = compression == "NONE" || compression == "twos";
  if (plain && width >= 1 && width <= 4) {
    static constexpr std::array<Encoding, 4> kPcm = {Encoding::kPcm8, Encoding::kPcm16,
                                                     Encoding::kPcm24, Encoding::kPcm32};
    static constexpr std::array<const char*, 4> kNames = {"PCM_S8", "PCM_16", "PCM_24", "PCM_32"};
    encoding_ = kPcm[width - 1];
    format_.sample_format = kNames[width - 1];
    bytes_per_sample_ = width;
  } else if (compression == "sowt" && bits == 16) {
    encoding_ = Encoding::kPcm16Little;
    format_.sample_format = "PCM_16";
    bytes_per_sample_ = 2;
  } else if (compression == "fl32" || compression == "FL32") {
    encoding_ = Encoding::kFloat;
    format_.sample_format = "FLOAT";
    bytes_per_sample_ = 4;
  } else if (compression == "fl64" || compression == "FL64") {
    encoding_ = Encoding::kDouble;
    format_.sample_format = "DOUBLE";
    bytes_per_sample_ = 8;
  } else if (compression == "ulaw" || compression == "ULAW" || compression == "alaw" ||
             compression == "ALAW") {
    encoding_ =
        (compression[0] == 'u' || compression[0] == 'U') ? Encoding::kMuLaw : Encoding::kALaw;
    format_.sample_format = encoding_ == Encoding::kMuLaw ? "ULAW" : "ALAW";
    bytes_per_sample_ = 1;
  } else {
    throw AudioError(Reason::kUnsupportedEncoding, name_,
                     "uses a sample encoding that cannot be decoded (AIFF-C compression " +
                         compression + ", " + std::to_string(bits) + " bits)");
  }
  // This is the stored width, so a 12-bit recording reports 16.
  format_.bits_per_sample = static_cast<int>(bytes_per_sample_ * 8);
  const std::size_t frame_bytes = bytes_per_sample_ * static_cast<std::size_t>(format_.channels);
  // An incomplete last frame is dropped: 1003 bytes at 4 per frame make 250 frames.
  format_.frames = data_size / frame_bytes;
  frames_.Place(data_offset, format_.frames, frame_bytes, data_cut_short);
}

std::size_t AiffSource::ReadFrames(std::span<float> interleaved) {
  const auto channels = static_cast<std::size_t>(format_.channels);
  const std::span<const std::uint8_t> raw = frames_.Next(interleaved.size() / channels);
  // Counted from the bytes actually returned, which may be fewer than asked for.
  const std::size_t frames = raw.size() / (bytes_per_sample_ * channels);
  Decode(raw, interleaved.first(frames * channels));
  // Float files can hold values beyond -1..1, while the scaling already keeps integer PCM inside.
  if (encoding_ == Encoding::kFloat || encoding_ == Encoding::kDouble) {
    BoundSamples(interleaved.first(frames * channels));
  }
  return frames;
}

// The length of out sets the loop count, so raw must hold out.size() times the sample width in
// bytes.
void AiffSource::Decode(std::span<const std::uint8_t> raw, std::span<float> out) const {
  // Scaled by powers of two, as libsndfile does.
  constexpr float k8 = 1.0f / 128.0f;
  constexpr float k16 = 0x1p-15f;
  constexpr float k24 = 1.0f / 8388608.0f;
  constexpr float k32 = 1.0f / 2147483648.0f;
  const std::size_t width = bytes_per_sample_;
  const auto each = [&](auto sample_at) {
    const std::uint8_t* p = raw.data();
    for (float& sample : out) {
      sample = sample_at(p);
      p += width;
    }
  };
  switch (encoding_) {
    case Encoding::kPcm8:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int8_t>(p[0])) * k8;
      });
      break;
    case Encoding::kPcm16:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int16_t>(BigEndian16(p))) * k16;
      });
      break;
    case Encoding::kPcm16Little:
      each([&](const std::uint8_t* p) {
        return static_cast<float>(static_cast<std::int16_t>(p[0] | p[1] << 8)) * k16;
      });
      break;
    case Encoding::kPcm24:
      each([&](const std::uint8_t* p) {
        // Three bytes only: the last sample of the buffer has no fourth behind it.
        const std::uint32_t word = std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 |
                                   std::uint32_t{p[2]} << 8;
        // The sample sits in the top 24 bits so that its sign lands in bit 31, and the shift back
        // extends it: FF FF FF becomes -1.
        return static_cast<float>(static_cast<std::int32_t>(word) >> 8) * k24;
      });
      break;
    case Encoding::kPcm32:
      each([&](const std::uint8_t* p) {
        // A float keeps 24 significant bits, so 0x7FFFFFFF rounds to exactly 1.0.
        return static_cast<float>(static_cast<std::int32_t>(BigEndian32(p))) * k32;
      });
      break;
    case Encoding::kFloat:
      each([](const std::uint8_t* p) {
        const std::uint32_t word = BigEndian32(p);
        float value = 0;
        // Copies the bit pattern unchanged; a cast would convert the integer's value instead.
        std::memcpy(&value, &word, sizeof value);
        return value;
      });
      break;
    case Encoding::kDouble:
      each([](const std::uint8_t* p) {
        const std::uint64_t word = BigEndian64(p);
        double value = 0;
        std::memcpy(&value, &word, sizeof value);
        return static_cast<float>(value);
      });
      break;
    case Encoding::kALaw:
      // G.711 bytes expand to the 16-bit range, hence the 16-bit scale.
      each([&](const std::uint8_t* p) { return static_cast<float>(ALawToLinear(p[0])) * k16; });
      break;
    case Encoding::kMuLaw:
      each([&](const std::uint8_t* p) { return static_cast<float>(MuLawToLinear(p[0])) * k16; });
      break;
  }
}

}  // namespace taperix::audio
