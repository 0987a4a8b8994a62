/*
 * Checks FlacMetadataFits, which follows the chain of metadata blocks in a FLAC stream and tells
 * whether it stays within the file. Hand-built chains from FlacWithBlocks reach it through Fits,
 * which serves a byte vector as the read callback. The last test changes the header of a real FLAC
 * file and expects AudioFile to refuse it with an AudioError, from memory and from disk alike.
 */
#include "audio/flac_metadata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "synth/sound_file_writer.h"
#include "tests/support/temp_dir.h"

namespace taperix::audio {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool Fits(const Bytes& bytes, std::uint64_t file_size) {
  return FlacMetadataFits(
      [&](std::uint64_t offset, std::span<std::uint8_t> out) {
        // The offset is tested first so that the subtraction cannot wrap below zero. A read that
        // would run past the end fails as a whole and copies nothing.
        if (offset > bytes.size() || bytes.size() - offset < out.size()) return false;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(offset), out.size(), out.begin());
        return true;
      },
      file_size);
}

// "fLaC", then blocks of the given lengths (the last one flagged), each filled with zeros.
Bytes FlacWithBlocks(const std::vector<std::uint32_t>& lengths, std::size_t tail = 0) {
  Bytes out = {'f', 'L', 'a', 'C'};
  for (std::size_t i = 0; i < lengths.size(); ++i) {
    const bool last = i + 1 == lengths.size();
    // The top bit marks the last block, and the low seven bits hold the type: 0 for STREAMINFO,
    // which FLAC requires first, and 4 for a comment block.
    out.push_back(static_cast<std::uint8_t>((last ? 0x80 : 0) | (i == 0 ? 0 : 4)));
    // The length is stored in 24 bits with the high byte first, so 34 becomes 00 00 22 in hex.
    // Lengths above 0xFFFFFF would lose their top bits.
    out.push_back(static_cast<std::uint8_t>(lengths[i] >> 16));
    out.push_back(static_cast<std::uint8_t>(lengths[i] >> 8));
    out.push_back(static_cast<std::uint8_t>(lengths[i]));
    out.insert(out.end(), lengths[i], 0);
  }
  out.insert(out.end(), tail, 0);
  return out;
}

TEST(FlacMetadataFits, ChecksEachBlockAgainstTheFileSize) {
  struct Case {
    const char* name;
    Bytes bytes;
    bool fits;
  };
  Bytes claims_16_mib = FlacWithBlocks({34, 10});
  // Index 43 skips the marker (4), the first header (4), its 34 bytes and the second type byte.
  // The length of 10 then reads as 16711690.
  claims_16_mib[4 + 4 + 34 + 1] = 0xFF;  // the second block's length: 0xFF000A
  // Data without the FLAC marker counts as fitting, because the check has nothing to say about
  // other formats.
  const std::vector<Case> cases = {
      {"no FLAC stream", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, true},
      {"shorter than the marker", {'f', 'L'}, true},
      {"blocks that fit, audio after them", FlacWithBlocks({34, 40}, 500), true},
      {"the last block ends at the file's end", FlacWithBlocks({34}), true},
      {"a block that claims 16 MiB", claims_16_mib, false},
      {"cut inside a block header", Bytes{'f', 'L', 'a', 'C', 0x00, 0x00}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Fits(c.bytes, c.bytes.size()), c.fits) << c.name;
  }
  // A chain that never sets the last-block flag runs into the end of the file.
  Bytes unflagged = FlacWithBlocks({34, 8});
  // Index 42 is the second block's type byte, which goes from 0x84 to 0x04. The next header would
  // then start at offset 54, just where the file ends.
  unflagged[4 + 4 + 34] &= 0x7F;
  EXPECT_FALSE(Fits(unflagged, unflagged.size()));
}

TEST(FlacMetadataFits, AFlacWhoseHeaderClaimsTooMuchIsRefusedNamingTheFile) {
  testing::TempDir dir;
  std::vector<float> tone(8000);
  for (std::size_t i = 0; i < tone.size(); ++i) {
    tone[i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * 2400 * i / 22050.0));
  }
  synth::WriteSoundFile(dir / "good.flac", tone, 1, 22050,
                        {synth::SoundContainer::kFlac, synth::SoundEncoding::kPcm16});
  std::ifstream in(dir / "good.flac", std::ios::binary);
  Bytes bytes((std::istreambuf_iterator<char>(in)), {});
  // The unchanged file must pass, so that the refusal below is owed to the one edited byte.
  ASSERT_TRUE(Fits(bytes, bytes.size()));
  EXPECT_NO_THROW(AudioFile(bytes, "good.flac"));

  bytes[5] = 0xFF;  // STREAMINFO now claims more than 16 MB
  {
    // The inner scope closes the stream, so the bytes are on disk before AudioFile opens the path.
    std::ofstream out(dir / "bad.flac", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  for (const bool from_memory : {true, false}) {
    try {
      if (from_memory) {
        AudioFile file(bytes, "bad.flac");
      } else {
        AudioFile file(dir / "bad.flac");
      }
      ADD_FAILURE() << "opened a FLAC whose header runs past its end";
    } catch (const AudioError& error) {
      EXPECT_EQ(error.reason(), AudioError::Reason::kNotAudio);
      EXPECT_NE(std::string(error.what()).find("bad.flac: "), std::string::npos) << error.what();
      EXPECT_NE(std::string(error.what()).find("runs past the end"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace taperix::audio
