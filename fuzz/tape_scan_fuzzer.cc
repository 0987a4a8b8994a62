// Fuzzes the robust tape decoder with any float samples, at any rate and channel count the audio
// reader allows: the input's first bytes choose the rate, the channels and the channel to read,
// the rest is float data (so NaN, infinities and denormals come as they are), wrapped into a WAV
// file in memory and read through the audio reader as a user's recording would be. The programs
// found must keep the decoder's output contract, and feeding the same samples in other block sizes
// must find the same programs.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "audio/audio_error.h"
#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/mono_reader.h"
#include "format/block.h"
#include "format/tones.h"
#include "fuzz/fuzz_support.h"
#include "robust_decoder/tape_scanner.h"
#include "tests/support/scan_difference.h"
#include "wave/wave_writer.h"

namespace taperix::fuzz {
namespace {

using audio::AudioFile;
using audio::ChannelChoice;
using format::DecodedProgram;
using testing::FirstDifference;

constexpr std::size_t kSettingsBytes = 4;

std::uint32_t RateFrom(std::uint8_t selector) {
  constexpr std::uint32_t kCommon[] = {8000,  11025, 16000, 22050, 32000,
                                       44100, 48000, 96000, 192000};
  constexpr std::size_t kCount = std::size(kCommon);
  if (selector < 4 * kCount) return kCommon[selector % kCount];
  // Any other rate the reader takes, spread over its whole range.
  return format::kMinSampleRate + (selector - 4 * kCount) *
                                      (format::kMaxSampleRate - format::kMinSampleRate) /
                                      (255 - 4 * kCount);
}

ChannelChoice ChoiceFrom(std::uint8_t selector, int channels) {
  switch (selector % 5) {
    case 0:
      return ChannelChoice::Auto();
    case 1:
      return ChannelChoice::Left();
    case 2:
      return ChannelChoice::Right();
    case 3:
      return ChannelChoice::Mix();
    default:
      return ChannelChoice::Index(1 + (selector / 5) % channels);
  }
}

void CheckProgram(const DecodedProgram& program, std::int64_t samples, std::int64_t previous_end,
                  const robust_decoder::ScanOptions& options) {
  Check(program.lead_in_first > previous_end, "a program overlaps the one before it");
  Check(program.lead_in_first <= program.lead_in_last, "lead-in ends before it starts");
  Check(program.lead_in_last < program.data_first, "data start inside the lead-in");
  Check(program.data_first <= program.data_last, "data end before they start");
  Check(program.data_last < samples, "data end past the recording");
  const double lead_in_hz = program.speed * format::kNominalHighHz;
  Check(lead_in_hz >= robust_decoder::LowestLeadInHz(options) - 1e-6 &&
            lead_in_hz <= robust_decoder::HighestLeadInHz(options) + 1e-6,
        "speed outside the accepted lead-ins", std::to_string(program.speed));
  Check(!program.bytes.empty() && program.bytes.size() <= options.max_block_bytes,
        "a program without bytes or with more than a block holds");

  std::uint8_t table = format::kCodeTable;
  int good = 0;
  std::int64_t previous_last = program.lead_in_last;
  for (std::size_t i = 0; i < program.bytes.size(); ++i) {
    const format::DecodedByte& byte = program.bytes[i];
    Check(byte.step == format::StepOfIndex(i), "steps are not numbered from the first step on");
    if (byte.code == format::kAlphaSwitchCode) table ^= 1u;
    Check(byte.table == table, "table does not follow the escape codes");
    Check(byte.first_sample > previous_last && byte.first_sample <= byte.last_sample,
          "frames out of order or overlapping",
          "byte " + std::to_string(i) + " at " + std::to_string(byte.first_sample) + ".." +
              std::to_string(byte.last_sample) + " after " + std::to_string(previous_last));
    Check(byte.first_sample >= program.data_first && byte.last_sample <= program.data_last,
          "a frame outside the program's data");
    Check(byte.confidence >= 0 && byte.confidence <= 1, "confidence outside 0..1");
    using format::ByteStatus;
    Check(byte.status == ByteStatus::kOk || byte.status == ByteStatus::kParity ||
              byte.status == ByteStatus::kFrame || byte.status == ByteStatus::kWeak ||
              byte.status == ByteStatus::kLost || byte.status == ByteStatus::kRepaired,
          "a status outside the set");
    if (byte.status != ByteStatus::kFrame && byte.status != ByteStatus::kLost) ++good;
    const bool end_marker = i > 0 && program.bytes[i - 1].status != ByteStatus::kLost &&
                            byte.status != ByteStatus::kLost &&
                            program.bytes[i - 1].code == format::kProgramEndCode &&
                            byte.code == format::kEndMarkerZero &&
                            byte.step >= format::kFirstEndMarkerStep;
    if (end_marker) {
      Check(i + 1 == program.bytes.size(), "bytes go on after the end marker",
            "marker's 0 at step " + std::to_string(byte.step) + ", the block's last step " +
                std::to_string(program.bytes.back().step));
      Check(program.end == format::BlockEnd::kEnded, "an end marker but not ended");
    }
    previous_last = byte.last_sample;
  }
  Check(program.bytes.front().first_sample == program.data_first,
        "data_first is not the first frame's");
  Check(program.bytes.back().last_sample == program.data_last, "data_last is not the last frame's");
  Check(good >= options.min_good_frames && 2 * good >= static_cast<int>(program.bytes.size()),
        "a program with too few good frames");
  if (program.end == format::BlockEnd::kEnded) {
    const auto n = program.bytes.size();
    Check(n >= 2 && program.bytes[n - 2].code == format::kProgramEndCode &&
              program.bytes[n - 1].code == format::kEndMarkerZero,
          "ended without an end marker");
  }
}

void Append(std::vector<DecodedProgram>& to, std::vector<DecodedProgram> more) {
  for (DecodedProgram& program : more) to.push_back(std::move(program));
}

}  // namespace
}  // namespace taperix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace taperix;
  using namespace taperix::fuzz;
  if (size < kSettingsBytes) return 0;
  const std::uint32_t rate = RateFrom(data[0]);
  const int channels = 1 + data[1] % audio::kMaxChannels;
  const std::size_t chunk = 1 + std::size_t{data[3]} * 37;
  // The target's own buffers live from input to input: under AddressSanitizer every fresh
  // allocation is fresh memory, and its page faults were a tenth of the target's time.
  static std::vector<std::uint8_t> wave;
  static std::vector<float> samples;
  wave::MakeWaveFile(Input(data + kSettingsBytes, size - kSettingsBytes),
               {.format_tag = 3,
                .channels = static_cast<std::uint16_t>(channels),
                .sample_rate = rate,
                .bits_per_sample = 32},
               wave);

  // The same samples are scanned again in blocks of another size on a share of the inputs only:
  // a second scan would nearly double the target's time. The unit tests check the same on
  // whole synthesized tapes.
  const bool rescan = OnShare(Input(data, size), 8);
  samples.clear();
  std::uint64_t sample_count = 0;
  std::vector<DecodedProgram> found;
  const robust_decoder::ScanOptions options;
  try {
    AudioFile file(wave, "fuzz-input.wav");
    Check(file.format().sample_rate == rate && file.format().channels == channels,
          "the reader changed the format");
    const audio::ChosenChannel chosen = audio::ChooseChannel(file, ChoiceFrom(data[2], channels));
    audio::MonoReader reader(file, chosen);
    robust_decoder::TapeScanner scanner(rate, options);
    for (audio::MonoBlock block = reader.Next(); !block.samples.empty(); block = reader.Next()) {
      Check(block.first_frame == sample_count, "blocks do not follow each other");
      sample_count += block.samples.size();
      if (rescan) samples.insert(samples.end(), block.samples.begin(), block.samples.end());
      scanner.Feed(block.samples);
      Append(found, scanner.TakePrograms());
    }
    Append(found, scanner.Finish());
  } catch (const audio::AudioError& error) {
    Check(error.reason() == audio::AudioError::Reason::kNoSuchChannel,
          "a well-formed float recording was refused", error.what());
    return 0;
  }

  std::int64_t previous_end = -1;
  for (const DecodedProgram& program : found) {
    CheckProgram(program, static_cast<std::int64_t>(sample_count), previous_end, options);
    previous_end = program.data_last;
  }

  if (!rescan) return 0;
  robust_decoder::TapeScanner again(rate, options);
  std::vector<DecodedProgram> found_again;
  for (std::size_t at = 0; at < samples.size(); at += chunk) {
    again.Feed(std::span(samples).subspan(at, std::min(chunk, samples.size() - at)));
    Append(found_again, again.TakePrograms());
  }
  Append(found_again, again.Finish());
  const std::string difference = FirstDifference(found, found_again);
  Check(difference.empty(), "other block sizes find other programs", difference);
  return 0;
}
