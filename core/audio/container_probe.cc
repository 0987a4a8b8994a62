/*
 * Recognises a compressed recording by its signature bytes and reads the format fields straight
 * from the header, without decoding audio. Ogg is tested at byte 0; otherwise an ID3v2 tag is
 * skipped, and what follows is tried as FLAC and then as MPEG. Each probe checks that the bytes it
 * needs lie within head before reading them, and gives std::nullopt if they do not. Fields a
 * header does not supply keep their defaults, so Ogg and MPEG results have 0 frames and no bit
 * depth.
 */
#include "audio/container_probe.h"

#include <array>
#include <cstring>
#include <string_view>

#include "audio/byte_order.h"

namespace taperix::audio {
namespace {

// The length test comes first so that memcmp never reads past the end, even when at lies beyond
// it.
bool StartsWith(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view magic) {
  return bytes.size() >= at + magic.size() &&
         std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// The length of an ID3v2 tag at the start (its size is stored in 7-bit bytes), else 0.
std::size_t Id3Length(std::span<const std::uint8_t> head) {
  if (!StartsWith(head, 0, "ID3") || head.size() < 10) return 0;
  // Each byte gives 7 bits, highest first: 0, 0, 2, 1 means 2 * 128 + 1 = 257. The stored size
  // leaves out the 10-byte header and the optional 10-byte footer, so such a tag without a footer
  // is 267 bytes long.
  const std::size_t size = static_cast<std::size_t>(head[6] & 0x7F) << 21 |
                           static_cast<std::size_t>(head[7] & 0x7F) << 14 |
                           static_cast<std::size_t>(head[8] & 0x7F) << 7 |
                           static_cast<std::size_t>(head[9] & 0x7F);
  const bool footer = (head[5] & 0x10) != 0;
  return 10 + size + (footer ? 10 : 0);
}

std::optional<AudioFormat> ProbeFlac(std::span<const std::uint8_t> head, std::size_t at) {
  // "fLaC", the STREAMINFO block's header, then its fields: rate (20 bits), channels - 1 (3),
  // bits - 1 (5), total samples (36).
  if (head.size() < at + 26) return std::nullopt;
  // Skips 4 signature bytes and the 4-byte block header. The last field byte used is info[17], at
  // offset at + 25, hence the 26 bytes required above.
  const std::uint8_t* info = head.data() + at + 8;
  AudioFormat format;
  format.container = "FLAC";
  // The fields cross byte borders: 0A C4 42 F0 gives rate 0xAC44 = 44100, then 2 channels and 16
  // bits, whose top bit is the lowest of info[12].
  format.sample_rate = static_cast<std::uint32_t>(info[10]) << 12 |
                       static_cast<std::uint32_t>(info[11]) << 4 | info[12] >> 4;
  format.channels = ((info[12] >> 1) & 7) + 1;
  const int bits = ((info[12] & 1) << 4 | info[13] >> 4) + 1;
  // A FLAC header may store 0 here when the length is unknown.
  format.frames = static_cast<std::uint64_t>(info[13] & 0x0F) << 32 |
                  static_cast<std::uint64_t>(info[14]) << 24 |
                  static_cast<std::uint64_t>(info[15]) << 16 |
                  static_cast<std::uint64_t>(info[16]) << 8 | info[17];
  // Depths between the named formats round up: 12 bits are reported as PCM_16 and 20 bits as
  // PCM_24.
  if (bits <= 8) {
    format.sample_format = "PCM_S8";
    format.bits_per_sample = 8;
  } else if (bits <= 16) {
    format.sample_format = "PCM_16";
    format.bits_per_sample = 16;
  } else {
    format.sample_format = "PCM_24";
    format.bits_per_sample = 24;
  }
  return format;
}

std::optional<AudioFormat> ProbeOgg(std::span<const std::uint8_t> head) {
  // The first page's header (27 bytes and its segment table) holds the first packet: the codec's
  // identification header.
  if (head.size() < 27) return std::nullopt;
  // Byte 26 counts the segments, and the table has one byte for each, so a page with one segment
  // has its packet at 28.
  const std::size_t packet = 27 + head[26];
  AudioFormat format;
  format.container = "OGG";
  if (StartsWith(head, packet, "\x01vorbis") && head.size() >= packet + 16) {
    format.sample_format = "VORBIS";
    format.channels = head[packet + 11];
    format.sample_rate = LittleEndian32(head.data() + packet + 12);
    return format;
  }
  if (StartsWith(head, packet, "OpusHead") && head.size() >= packet + 16) {
    // Opus decodes at 48 kHz or at the input rate, when that is one Opus itself offers.
    format.sample_format = "OPUS";
    format.channels = head[packet + 9];
    const std::uint32_t input = LittleEndian32(head.data() + packet + 12);
    format.sample_rate = 48000;
    // An input rate of 16000 is kept, while 44100 matches none of these and stays at 48000.
    for (const std::uint32_t rate : {8000u, 12000u, 16000u, 24000u}) {
      if (input == rate) format.sample_rate = rate;
    }
    return format;
  }
  return std::nullopt;
}

std::optional<AudioFormat> ProbeMpeg(std::span<const std::uint8_t> head, std::size_t at) {
  static constexpr std::array<std::uint32_t, 3> kRates = {44100, 48000, 32000};
  // MPEG audio has no file signature, so this searches byte by byte for a plausible frame header.
  // If the tag reaches past head, the loop never runs.
  for (std::size_t k = at; k + 4 <= head.size(); ++k) {
    if (head[k] != 0xFF || (head[k + 1] & 0xE0) != 0xE0) continue;
    const int version = (head[k + 1] >> 3) & 3;  // 0: 2.5, 2: 2, 3: 1
    const int layer = (head[k + 1] >> 1) & 3;    // 1: layer III
    const int rate_index = (head[k + 2] >> 2) & 3;
    const int bitrate_index = head[k + 2] >> 4;
    // Reserved versions, rates and bitrates are refused, as is the free-format bitrate 0; this
    // weeds out chance matches of the 11 sync bits, and the search goes on at the next byte.
    if (version == 1 || layer != 1 || rate_index == 3 || bitrate_index == 0 ||
        bitrate_index == 15) {
      continue;
    }
    AudioFormat format;
    format.container = "MPEG";
    format.sample_format = "MP3";
    // The table holds the MPEG-1 rates; version 2 halves them and 2.5 quarters them, so 44100
    // becomes 22050 or 11025.
    format.sample_rate = kRates[static_cast<std::size_t>(rate_index)] >> (version == 3   ? 0
                                                                          : version == 2 ? 1
                                                                                         : 2);
    // Mode 3 is mono; the other three modes, joint stereo among them, carry two channels.
    format.channels = (head[k + 3] >> 6) == 3 ? 1 : 2;
    return format;
  }
  return std::nullopt;
}

}  // namespace

std::optional<AudioFormat> ProbeContainer(std::span<const std::uint8_t> head) {
  if (StartsWith(head, 0, "OggS")) return ProbeOgg(head);
  const std::size_t at = Id3Length(head);
  if (StartsWith(head, at, "fLaC")) return ProbeFlac(head, at);
  return ProbeMpeg(head, at);
}

}  // namespace taperix::audio
