// taperix-cli scan - and encode TEXT -: a recording through a pipe, read as it arrives. The
// stream gives what the file gives, a program shows before the stream ends, and what is not a
// stream of samples is refused.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_builder.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/golden.h"

namespace taperix::testing {
namespace {

using nlohmann::json;

// Programs long enough for the end marker's 0 to fall on step 9 or later, where a block ends.
const std::vector<std::uint8_t> kFirst = MakeProgram({0x01, 0x41, 0x0D, 0x42, 0x0E, 0x10, 0x11});
const std::vector<std::uint8_t> kSecond = MakeProgram({0x02, 43, 0x37, 0x34, 43, 0x2A, 0x12});

// The bytes of a WAVE stream as a writer into a pipe makes it: 16-bit mono, its sizes unknown.
std::string WaveStreamHeader(std::uint32_t rate) {
  std::string head;
  const auto le = [&](std::uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) head += static_cast<char>((value >> (8 * k)) & 0xFF);
  };
  head += "RIFF";
  le(0xFFFFFFFF, 4);
  head += "WAVEfmt ";
  le(16, 4);
  le(1, 2);  // PCM
  le(1, 2);  // mono
  le(rate, 4);
  le(rate * 2, 4);
  le(2, 2);
  le(16, 2);
  head += "data";
  le(0xFFFFFFFF, 4);
  return head;
}

std::string Pcm16(std::span<const float> samples) {
  std::string bytes;
  for (float sample : samples) {
    const auto value =
        static_cast<std::int16_t>(std::lround(std::clamp(sample, -1.0f, 1.0f) * 32767));
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>((value >> 8) & 0xFF);
  }
  return bytes;
}

// The tool running with pipes on its standard input and output, for a test that writes while
// the tool reads.
class PipedCli {
 public:
  PipedCli(const std::vector<std::string>& args, const std::filesystem::path& cwd) {
    int in[2];
    int out[2];
    if (pipe(in) != 0 || pipe(out) != 0) throw std::runtime_error("pipe failed");
    std::vector<std::string> strings = {TAPERIX_CLI_PATH};
    strings.insert(strings.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : strings) argv.push_back(arg.data());
    argv.push_back(nullptr);
    const std::string dir = cwd.string();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ == 0) {
      if (dup2(in[0], 0) < 0 || dup2(out[1], 1) < 0 || chdir(dir.c_str()) != 0) _exit(126);
      close(in[1]);
      close(out[0]);
      execv(argv[0], argv.data());
      _exit(127);
    }
    close(in[0]);
    close(out[1]);
    in_ = in[1];
    out_ = out[0];
  }
  ~PipedCli() {
    CloseInput();
    if (out_ >= 0) close(out_);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }

  void Write(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t put = write(in_, bytes.data(), bytes.size());
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) throw std::runtime_error("write failed");
      bytes.remove_prefix(static_cast<std::size_t>(put));
    }
  }
  void CloseInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Reads standard output until it holds text or seconds have passed; what was read so far.
  const std::string& ReadUntil(std::string_view text, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (output_.find(text) == std::string::npos && out_ >= 0) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          end - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd ready{out_, POLLIN, 0};
      if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) continue;
      char buffer[4096];
      const ssize_t got = read(out_, buffer, sizeof buffer);
      if (got <= 0) {
        close(out_);
        out_ = -1;
        break;
      }
      output_.append(buffer, static_cast<std::size_t>(got));
    }
    return output_;
  }

  bool Running() {
    int status = 0;
    return pid_ > 0 && waitpid(pid_, &status, WNOHANG) == 0;
  }

  // The exit status once the tool has ended.
  int Wait() {
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
  int in_ = -1;
  int out_ = -1;
  std::string output_;
};

class LiveScanCliTest : public CliTest {
 protected:
  std::string WriteSound(const std::string& name, const std::vector<float>& samples, double rate,
                         int channels = 1) {
    synth::WriteSoundFile(dir_ / name, samples, channels, static_cast<std::uint32_t>(rate),
                          {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});
    return name;
  }

  // Runs a shell pipeline in the folder; CLI stands for the built tool.
  ProcessResult Shell(std::string pipeline) {
    for (std::size_t at = 0; (at = pipeline.find("CLI", at)) != std::string::npos;) {
      pipeline.replace(at, 3, TAPERIX_CLI_PATH);
    }
    return RunProcess("/bin/sh", {"-c", pipeline}, dir_.path());
  }

  // Two programs with gaps, at 22050 Hz.
  std::vector<float> TwoPrograms() {
    synth::TapeBuilder tape(22050);
    synth::SignalOptions options;
    options.lead_in_seconds = 0.8;
    tape.AddGap(0.5, 0.05, 3, 0.8, 1);
    tape.AddProgram(kFirst, options);
    tape.AddGap(1.0, 0.05, 3, 0.8, 2);
    options.motion.speed = 0.95;
    tape.AddProgram(kSecond, options);
    tape.AddGap(0.5, 0.05, 3, 0.8, 3);
    return tape.samples();
  }

  std::string Text(const std::vector<std::uint8_t>& bytes) {
    return ExpectedDecoding(bytes, tokens_).program_text.value();
  }
};

// The same recording, as a file and through a pipe in each form a pipe carries it, prints the
// same; the stream's channel choice finds the signal on the right as the file's does.
TEST_F(LiveScanCliTest, AStreamPrintsWhatTheFileScanPrints) {
  const std::vector<float> mono = TwoPrograms();
  WriteSound("tape.wav", mono, 22050);
  std::vector<float> right(2 * mono.size(), 0.0f);
  for (std::size_t k = 0; k < mono.size(); ++k) right[2 * k + 1] = mono[k];
  WriteSound("right.wav", right, 22050, 2);
  ASSERT_EQ(Shell("sox tape.wav -e unsigned -b 8 tape8.wav").exit_status, 0);

  struct Case {
    std::string file_scan;
    std::string pipeline;
  };
  const std::vector<Case> cases = {
      {"scan tape.wav", "sox tape.wav -t wav - | CLI scan -"},
      {"scan --listing tape.wav", "cat tape.wav | CLI scan --listing -"},
      {"scan --text tape.wav",
       "sox tape.wav -t raw -e signed -b 16 - | CLI scan --text --raw "
       "22050,s16,1 -"},
      {"scan --text tape.wav",
       "sox tape.wav -t raw -e floating-point -b 32 - | CLI scan --text "
       "--raw 22050,f32,1 -"},
      {"scan --text tape8.wav", "sox tape8.wav -t raw - | CLI scan --text --raw 22050,u8,1 -"},
      {"scan right.wav", "sox right.wav -t wav - | CLI scan -"},
      {"scan right.wav", "sox right.wav -t raw -e signed -b 24 - | CLI scan --raw 22050,s24,2 -"},
  };
  for (const Case& c : cases) {
    const ProcessResult file = Shell("CLI " + c.file_scan);
    const ProcessResult stream = Shell(c.pipeline);
    ASSERT_EQ(file.exit_status, 0) << c.file_scan << file.err;
    EXPECT_EQ(stream.exit_status, 0) << c.pipeline << stream.err;
    EXPECT_NE(file.out.find("Program 2: ok"), std::string::npos) << c.file_scan;
    EXPECT_EQ(stream.out, file.out) << c.pipeline;
  }

  const std::string lines = Shell("sox right.wav -t wav - | CLI scan --json -").out;
  const json first = json::parse(lines.substr(0, lines.find('\n')));
  EXPECT_EQ(first["file"], "-");
  EXPECT_EQ(first["program"], 1);
  EXPECT_EQ(first["channel"], "2");
  EXPECT_EQ(first["verdict"], "ok");
}

// --json on a stream writes one line per program, each the program's object of the file's line.
TEST_F(LiveScanCliTest, JsonOnAStreamIsOneLinePerProgram) {
  WriteSound("tape.wav", TwoPrograms(), 22050);
  const ProcessResult stream = Shell("sox tape.wav -t wav - | CLI scan --json --ascii -");
  ASSERT_EQ(stream.exit_status, 0) << stream.err;
  const json file = json::parse(Shell("CLI scan --json --ascii tape.wav").out);
  std::istringstream lines(stream.out);
  std::string line;
  std::size_t count = 0;
  while (std::getline(lines, line)) {
    json program = json::parse(line);
    EXPECT_EQ(program["program"], count + 1);
    EXPECT_EQ(program["channel"], "1");
    for (const char* key : {"file", "program", "channel"}) program.erase(key);
    ASSERT_LT(count, file["programs"].size());
    EXPECT_EQ(program, file["programs"][count]) << count;
    ++count;
  }
  EXPECT_EQ(count, 2u);
}

// The tool shows the first program while the stream is still open, and goes on with the next.
TEST_F(LiveScanCliTest, AProgramShowsBeforeTheStreamEnds) {
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  const std::vector<float> first = synth::SynthesizeSignal(kFirst, options).samples;
  const std::vector<float> second = synth::SynthesizeSignal(kSecond, options).samples;
  const std::vector<float> pause(options.sample_rate / 4, 0.0f);

  PipedCli tool({"scan", "--text", "-"}, dir_.path());
  tool.Write(WaveStreamHeader(static_cast<std::uint32_t>(options.sample_rate)));
  tool.Write(Pcm16(first));
  tool.Write(Pcm16(pause));
  const std::string& shown = tool.ReadUntil(Text(kFirst), 20);
  EXPECT_NE(shown.find("Program 1: ok"), std::string::npos) << shown;
  EXPECT_TRUE(shown.ends_with(Text(kFirst) + "\n")) << shown;
  EXPECT_TRUE(tool.Running());

  tool.Write(Pcm16(second));
  tool.Write(Pcm16(pause));
  tool.CloseInput();
  const std::string& all = tool.ReadUntil("never printed", 20);
  EXPECT_NE(all.find("Program 2: ok"), std::string::npos) << all;
  EXPECT_EQ(tool.Wait(), 0);
}

// A take that stops inside a program shows it, cut off, and exits 1.
TEST_F(LiveScanCliTest, ATakeEndingInsideAProgramShowsItCutOff) {
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  const synth::SynthesizedSignal signal = synth::SynthesizeSignal(kSecond, options);
  const std::vector<float> cut(signal.samples.begin(),
                               signal.samples.begin() + signal.frames[12].first_sample);
  std::ofstream(dir_ / "take.pcm", std::ios::binary)
      << WaveStreamHeader(static_cast<std::uint32_t>(options.sample_rate)) << Pcm16(cut);
  const ProcessResult result = Shell("cat take.pcm | CLI scan --listing -");
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_TRUE(result.out.starts_with("Program 1: cut off, ")) << result.out;
  EXPECT_NE(result.err.find("standard input: program 1: cut off"), std::string::npos) << result.err;
}

// What is not a stream of samples, and a bad --raw, give exit 2, a message and no program.
TEST_F(LiveScanCliTest, WhatIsNotAStreamOfSamplesIsRefused) {
  std::ofstream(dir_ / "text.txt") << "P1\n1 + 2 =\n";
  std::ofstream(dir_ / "empty.txt");
  std::ofstream(dir_ / "riff.bin") << "RIFF\xff\xff\xff\xffWAVEfmt ";
  WriteSound("tape.wav", TwoPrograms(), 22050);
  struct Case {
    std::string pipeline;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"cat text.txt | CLI scan -",
       "taperix-cli: standard input: is not a WAV stream (for raw samples give --raw "
       "RATE,ENCODING,CHANNELS)\n"},
      {"CLI scan - < empty.txt", "taperix-cli: standard input: is empty\n"},
      {"cat riff.bin | CLI scan --json -",
       "taperix-cli: standard input: is damaged or not an audio stream (no fmt chunk)\n"},
      {"CLI scan --raw 44100 - < tape.wav", "--raw expects RATE,ENCODING,CHANNELS, e.g. "},
      {"CLI scan --raw 44100,s16,2,1 - < tape.wav", "--raw expects RATE,ENCODING,CHANNELS"},
      {"CLI scan --raw 4000,s16,1 - < tape.wav",
       "--raw expects a sample rate from 8000 to 192000 Hz, not '4000'"},
      {"CLI scan --raw 44100,s12,1 - < tape.wav",
       "--raw expects the encoding u8, s16, s24, s32 or f32, not 's12'"},
      {"CLI scan --raw 44100,s16,0 - < tape.wav", "--raw expects 1 to 64 channels, not '0'"},
      {"CLI scan --raw 44100,s16,x - < tape.wav", "--raw expects 1 to 64 channels, not 'x'"},
      {"CLI scan tape.wav - < tape.wav", "- (standard input) is scanned alone, not with files"},
  };
  for (const Case& c : cases) {
    const ProcessResult result = Shell(c.pipeline);
    EXPECT_EQ(result.exit_status, 2) << c.pipeline;
    EXPECT_EQ(result.out, "") << c.pipeline;
    EXPECT_NE(result.err.find(c.message), std::string::npos) << c.pipeline << "\n" << result.err;
  }
}

// encode TEXT - writes a WAV file to standard output that scan - reads back to the same codes,
// in the 8-bit default and in a format libsndfile writes.
TEST_F(LiveScanCliTest, EncodeToStandardOutputScansBackToTheSameCodes) {
  const std::string text = Text(kFirst);
  std::ofstream(dir_ / "prog.txt") << text << "\n";
  for (const std::string options : {"", "--rate 44100 --bits 16 "}) {
    const ProcessResult piped =
        Shell("CLI encode " + options + "--name AB prog.txt - | CLI scan --json -");
    ASSERT_EQ(piped.exit_status, 0) << options << piped.err;
    const json program = json::parse(piped.out);
    EXPECT_EQ(program["text"], text) << options;
    // The same bytes as the file encode writes, and so the same codes.
    ASSERT_EQ(Shell("CLI encode " + options + "--name AB prog.txt out.wav").exit_status, 0);
    const json file = json::parse(Shell("CLI scan --json out.wav").out)["programs"][0];
    ASSERT_EQ(program["bytes"].size(), file["bytes"].size());
    for (std::size_t k = 0; k < file["bytes"].size(); ++k) {
      EXPECT_EQ(program["bytes"][k]["code"], file["bytes"][k]["code"]) << k;
    }
    const ProcessResult same =
        Shell("CLI encode " + options + "--name AB prog.txt - | cmp - out.wav");
    EXPECT_EQ(same.exit_status, 0) << options << same.out << same.err;
  }
}

}  // namespace
}  // namespace taperix::testing
