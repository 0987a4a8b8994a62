// taperix-cli info, run as a process.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/cli/cli_fixture.h"

namespace taperix::testing {
namespace {

TEST_F(CliTest, InfoPrintsEveryHeaderFieldInOrder) {
  const std::vector<std::uint8_t> samples(1000, 128);
  synth::WriteFileBytes(dir_ / "plain.wav", synth::MakeWaveFile(samples));
  const ProcessResult result = Run({"info", "plain.wav"});
  EXPECT_EQ(result.exit_status, 0);
  EXPECT_EQ(result.err, "");
  // The sizes follow from the 1000 one-byte samples: the data begins at 44 (12 bytes of RIFF
  // header, 24 of fmt chunk, 8 of data chunk header) and ends at 44 + 1000, and RiffSize leaves
  // out its own first 8 bytes, 1044 - 8 = 1036.
  EXPECT_EQ(result.out,
            "RiffId: \"RIFF\"\n"
            "RiffSize: 1036\n"
            "WaveId: \"WAVE\"\n"
            "FmtId: \"fmt \"\n"
            "FmtSize: 16\n"
            "FormatTag: 1\n"
            "Channels: 1\n"
            "SampleRate: 11025\n"
            "ByteRate: 11025\n"
            "BlockAlign: 1\n"
            "BitsPerSample: 8\n"
            "Status: 0\n"
            "DataId: \"data\"\n"
            "DataSize: 1000\n"
            "DataStart: 44\n"
            "DataEnd: 1044\n");
}

TEST_F(CliTest, InfoShowsEveryByteOfATagAndUnsignedNumbers) {
  synth::WaveFormat format;
  // The largest 32-bit value would print as -1 if it went through a signed type.
  format.sample_rate = 0xFFFFFFFF;
  auto file = synth::MakeWaveFile(std::vector<std::uint8_t>(10, 128), format);
  const std::uint8_t tag[] = {0x00, 'A', '"', 0xFF};  // zero byte, letter, quote, high byte
  // Offset 8 is the WaveId, after the 4-byte RIFF tag and the 4-byte size.
  std::copy(std::begin(tag), std::end(tag), file.begin() + 8);
  synth::WriteFileBytes(dir_ / "odd.wav", file);
  const ProcessResult result = Run({"info", "odd.wav"});
  EXPECT_EQ(result.exit_status, 0);
  // A byte escape has exactly two hex digits, so the A after \x00 is the tag's own letter.
  EXPECT_NE(result.out.find("\nWaveId: \"\\x00A\\\"\\xFF\"\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nSampleRate: 4294967295\n"), std::string::npos) << result.out;
}

TEST_F(CliTest, InfoOnATruncatedFileShowsStatusTwoAndFails) {
  // The explicit length keeps the zero bytes, where a plain literal would stop at the first. 26
  // bytes end halfway through the four-byte sample rate, so Channels at offset 22 is still whole.
  dir_.Write("short.wav", std::string("RIFF\x10\0\0\0WAVEfmt \x10\0\0\0\x01\0\x01\0\x11\x2B", 26));
  const ProcessResult result = Run({"info", "short.wav"});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.out.find("RiffId: \"RIFF\"\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nChannels: 1\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nStatus: 2\n"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("taperix-cli: short.wav: "), std::string::npos) << result.err;
}

TEST_F(CliTest, InfoOnSeveralFilesHeadsEachAndReportsTheMissingOne) {
  synth::WriteFileBytes(dir_ / "a.wav", synth::MakeWaveFile(std::vector<std::uint8_t>(5, 128)));
  std::filesystem::create_directory(dir_ / "folder");
  // The names that fail stand between two good ones, so the run must go on after an error, and a
  // repeated name is printed again.
  const ProcessResult result = Run({"info", "a.wav", "missing.wav", "folder", "a.wav"});
  EXPECT_EQ(result.exit_status, 2);
  const std::string block = Run({"info", "a.wav"}).out;
  // Names that fail leave neither a heading nor a blank line on standard output.
  EXPECT_EQ(result.out, "==> a.wav <==\n" + block + "\n==> a.wav <==\n" + block);
  EXPECT_EQ(result.err,
            "taperix-cli: missing.wav: no such file\n"
            "taperix-cli: folder: is a folder, not a recording\n");
}

}  // namespace
}  // namespace taperix::testing
