/*
 * Builds small RIFF images in memory and checks whether a walk over their chunks comes to the
 * samples. The builders append to one byte vector, so the order of the calls is the order of the
 * chunks, and the head has to come first. The walker sees the vector through a read callback and a
 * total size, so the table of cases needs no file. The last test passes a damaged header to
 * AudioFile instead and expects an AudioError that names the file.
 */
#include "audio/wave_chunks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"

namespace taperix::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

void Append(Bytes& out, std::string_view text) { out.insert(out.end(), text.begin(), text.end()); }

// Lowest byte first, as RIFF stores its numbers: 0x12345678 goes out as 78 56 34 12.
void Append32(Bytes& out, std::uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

// The size field leaves the pad byte out: a LIST of 27 takes 8 + 27 + 1 = 36 bytes in the file, or
// 35 with pad false.
void AppendChunk(Bytes& out, std::string_view id, std::uint32_t size, bool pad = true) {
  Append(out, id);
  Append32(out, size);
  out.insert(out.end(), size, 0x11);
  if (pad && size % 2 == 1) out.push_back(0);
}

// "RIFF", a size, "WAVE", and a PCM format chunk: 16-bit mono at 44.1 kHz.
Bytes WaveHead() {
  Bytes out;
  Append(out, "RIFF");
  Append32(out, 0);
  Append(out, "WAVE");
  Append(out, "fmt ");
  Append32(out, 16);
  // Byte order matters here too: 44 ac 00 00 is 44100 frames a second, and 88 58 01 00 is 88200
  // bytes a second, two for each frame.
  for (std::uint8_t byte : {1, 0, 1, 0, 0x44, 0xac, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0}) {
    out.push_back(byte);
  }
  return out;
}

bool Reachable(const Bytes& bytes) {
  return WaveDataChunkReachable(
      [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        // The offset is tested first, so that the unsigned subtraction cannot wrap. A read that
        // would run past the end fails whole and copies nothing.
        if (offset > bytes.size() || bytes.size() - offset < out.size()) return false;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
      },
      bytes.size());
}

TEST(WaveDataChunkReachable, WalksTheChunksToTheSamples) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool reachable;
  };
  std::vector<Case> cases;
  Bytes plain = WaveHead();
  AppendChunk(plain, "data", 8);
  cases.push_back({"format, then data", plain, true});
  Bytes list = WaveHead();
  AppendChunk(list, "LIST", 26);
  AppendChunk(list, "data", 8);
  cases.push_back({"a list before the data", list, true});
  Bytes padded = WaveHead();
  AppendChunk(padded, "LIST", 27);
  AppendChunk(padded, "data", 8);
  cases.push_back({"an odd chunk with its pad byte", padded, true});
  Bytes unpadded = WaveHead();
  // The next chunk then starts at byte 36 + 8 + 27 = 71, not 72, so a walk that skips a pad byte
  // unasked would miss its id.
  AppendChunk(unpadded, "LIST", 27, false);
  AppendChunk(unpadded, "data", 8);
  cases.push_back({"an odd chunk whose writer left the pad out", unpadded, true});
  Bytes streamed = WaveHead();
  Append(streamed, "data");
  Append32(streamed, 0xffffffff);
  streamed.insert(streamed.end(), 100, 0);
  cases.push_back({"data of a size never written (a stream)", streamed, true});
  Bytes past_end = WaveHead();
  Append(past_end, "LIST");
  Append32(past_end, 0xff747320);
  past_end.insert(past_end.end(), 100, 0xff);
  cases.push_back({"a chunk claiming more than the file, no data", past_end, false});
  cases.push_back({"the format chunk only", WaveHead(), false});
  Bytes ogg;
  Append(ogg, "OggS");
  ogg.insert(ogg.end(), 40, 0);
  // True here means only that the check does not object: bytes that are no WAVE file are not its
  // to refuse.
  cases.push_back({"no RIFF file at all", ogg, true});
  Bytes avi;
  Append(avi, "RIFF");
  Append32(avi, 4);
  Append(avi, "AVI ");
  cases.push_back({"a RIFF file of another kind", avi, true});
  for (const Case& c : cases) EXPECT_EQ(Reachable(c.bytes), c.reachable) << c.name;
}

// A header that a fuzzer found: a format chunk, then a chunk named "INFO" claiming four
// gigabytes, over bytes of 0xFF. Handed to libsndfile it never came back; refused, it names
// the file.
TEST(WaveDataChunkReachable, AHeaderThatKeptTheLibraryBusyIsRefusedNamingTheFile) {
  Bytes bytes = WaveHead();
  // The id takes "INFO"; the size is made of " st" and the first 0xff below, which reads as
  // 0xff747320.
  Append(bytes, "INFO st");
  bytes.insert(bytes.end(), 109, 0xff);
  bytes.push_back(0xef);
  bytes.insert(bytes.end(), 12, 0xff);
  Append(bytes, " inle");
  for (std::uint8_t byte : {0, 0, 8, 0, 0}) bytes.push_back(byte);
  try {
    AudioFile file(bytes, "fuzzed.wav");
    FAIL() << "opened";
  } catch (const AudioError& error) {
    EXPECT_EQ(error.reason(), AudioError::Reason::kNotAudio);
    EXPECT_NE(std::string(error.what()).find("fuzzed.wav"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find("'data'"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace taperix::audio
