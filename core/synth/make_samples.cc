// Writes the sample recordings that ship in wav/: programs of the FX-602P family, synthesized at
// the machines' own tones so that a new user has something to open, look at, analyse and play.
//
//   taperix_make_samples FOLDER
//
// Every file is a leading block of eight bytes (steps -7 to 0; step 0 is not 0, or no program
// text is built), the program from step 1 on, and the end marker 0xFF 0x00. The output is the
// same on every run, so the files can be made again and compared.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "format/block.h"
#include "format/tones.h"
#include "synth/tape_synth.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Alpha text on and off.
constexpr auto kQuote = static_cast<std::uint8_t>(taperix::format::kAlphaSwitchCode);

// Keystroke codes of the code plane.
constexpr std::uint8_t kP0 = 0x00;
constexpr std::uint8_t kLbl0 = 0x20;
constexpr std::uint8_t kHlt = 0x2A;
constexpr std::uint8_t kGoto0 = 0x30;
constexpr std::uint8_t kGsbP0 = 0x40;
constexpr std::uint8_t kTimes = 0x5A;
constexpr std::uint8_t kDivide = 0x5B;
constexpr std::uint8_t kPlus = 0x5C;
constexpr std::uint8_t kMinus = 0x5D;
constexpr std::uint8_t kEquals = 0x5E;
constexpr std::uint8_t kExe = 0x5F;
constexpr std::uint8_t kMin00 = 0x60;
constexpr std::uint8_t kDsz = 0x6B;
constexpr std::uint8_t kXIsZero = 0x6C;
constexpr std::uint8_t kMr00 = 0x70;
constexpr std::uint8_t kPause = 0x8A;
constexpr std::uint8_t kSin = 0x4D;
constexpr std::uint8_t kDot = 0x0E;
constexpr std::uint8_t kLog = 0x3E;

// The digit keys 0 to 9.
std::uint8_t Digit(int d) { return static_cast<std::uint8_t>(d < 4 ? 0x0A + d : 0x1A + (d - 4)); }

// Alpha plane: A-Z from 0x30, the space 0x4F, digits from 0x70.
std::uint8_t Alpha(char c) {
  if (c >= 'A' && c <= 'Z') return static_cast<std::uint8_t>(0x30 + (c - 'A'));
  if (c >= '0' && c <= '9') return static_cast<std::uint8_t>(0x70 + (c - '0'));
  return 0x4F;
}

void Append(Bytes& out, std::initializer_list<std::uint8_t> codes) {
  out.insert(out.end(), codes.begin(), codes.end());
}

void AppendText(Bytes& out, std::string_view text) {
  out.push_back(kQuote);
  for (char c : text) out.push_back(Alpha(c));
  out.push_back(kQuote);
}

void AppendNumber(Bytes& out, int number) {
  if (number >= 10) AppendNumber(out, number / 10);
  out.push_back(Digit(number % 10));
}

Bytes Framed(const Bytes& program) {
  Bytes bytes = {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01};
  bytes.insert(bytes.end(), program.begin(), program.end());
  Append(bytes, {taperix::format::kProgramEndCode, taperix::format::kEndMarkerZero});
  return bytes;
}

// P0: show a greeting, wait, then work out 2 x 3.
Bytes HelloProgram() {
  Bytes p = {kP0};
  AppendText(p, "HELLO WORLD");
  Append(p, {kHlt, Digit(2), kTimes, Digit(3), kEquals, kExe});
  return p;
}

// Nine program areas: each adds its number to memory n, shows it, and counts down in a loop.
Bytes LongProgram() {
  Bytes p;
  for (int area = 1; area <= 9; ++area) {
    p.push_back(static_cast<std::uint8_t>(kP0 + area));
    AppendText(p, "AREA " + std::to_string(area));
    Append(p, {static_cast<std::uint8_t>(kLbl0 + area), static_cast<std::uint8_t>(kMr00 + area),
               kPlus});
    AppendNumber(p, area * 12);
    Append(p, {kEquals, static_cast<std::uint8_t>(kMin00 + area), kPause, kDsz, kXIsZero,
               static_cast<std::uint8_t>(kGoto0 + area), kHlt});
    if (area < 9) p.push_back(static_cast<std::uint8_t>(kGsbP0 + area + 1));
    Append(p, {kExe});
  }
  return p;
}

// P5: a little table of sines and logs.
Bytes NoisyProgram() {
  Bytes p = {static_cast<std::uint8_t>(kP0 + 5)};
  AppendText(p, "SINE");
  Append(p, {kLbl0,   kMr00,    kPlus,    Digit(1), Digit(5), kEquals, kMin00, kSin,
             kTimes,  Digit(1), Digit(0), Digit(0), kEquals,  kHlt,    kMr00,  kLog,
             kDivide, Digit(2), kMinus,   kDot,     Digit(5), kEquals, kHlt,   kGoto0});
  return p;
}

void Write(const std::filesystem::path& folder, std::string_view name, const Bytes& program,
           taperix::synth::SynthOptions options) {
  options.high_hz = taperix::format::kMachineHighHz;
  options.low_hz = taperix::format::kMachineLowHz;
  const std::filesystem::path file = folder / name;
  taperix::synth::WriteRecording(file, Framed(program), options);
  std::printf("%s\n", file.string().c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: taperix_make_samples FOLDER\n");
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    // A moderate level, as from a tape deck: the waveform view shows the values 82 to 173 at
    // its first height, so the whole signal stays visible there.
    taperix::synth::SynthOptions clean;
    clean.amplitude = 42.0;
    Write(folder, "hello.wav", HelloProgram(), clean);
    Write(folder, "long.wav", LongProgram(), clean);
    taperix::synth::SynthOptions noisy;
    noisy.amplitude = 60.0;
    noisy.noise = 4.0;
    noisy.noise_seed = 602;
    noisy.lead_in_seconds = 2.5;
    Write(folder, "noisy.wav", NoisyProgram(), noisy);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "taperix_make_samples: %s\n", error.what());
    return 1;
  }
  return 0;
}
