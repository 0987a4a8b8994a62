/*
 * Makes recordings whose bytes and frame positions are known, and scores what a scan reports
 * against them. AirConditions gives the settings; MakeAirRecording turns one of them and a seed
 * into samples, applying tape noise, air path and codec in that order. The shift that room and
 * codec cause is summed in the recording's delay, and ScoreAirScan adds it to the frame positions
 * before it matches bytes by place, so a stage that moves the signal must be counted there too.
 * Scores of several recordings are merged with AirScore::Add.
 */
#include "tests/support/air_recordings.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <set>
#include <utility>

#include "audio/audio_file.h"
#include "format/tones.h"
#include "synth/tape_effects.h"
#include "synth/tape_synth.h"

namespace taperix::testing {
namespace {

using synth::SoundContainer;
using synth::SoundEncoding;

constexpr double kSoundMetresPerSecond = 343;

// The callers vary the gain time alone, from 0.05 to 0.3 s; the other settings are common to every
// condition with a capture chain.
synth::CaptureChain Phone(double agc_seconds) {
  synth::CaptureChain capture;
  capture.fan_level = 0.05;
  capture.speech_db = 20;
  capture.agc_seconds = agc_seconds;
  capture.level_dbfs = 20;
  capture.noise = 0.003;
  return capture;
}

// Gives length + 10 bytes: eight leading ones, `length` of payload, then the closing 255 and 0. A
// length of 100 makes 110 bytes.
std::vector<std::uint8_t> RandomBytes(std::mt19937& random, int length) {
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
  // Makes the eighth byte odd, hence never zero.
  bytes[7] |= 1;
  for (int i = 0; i < length; ++i) {
    auto byte = static_cast<std::uint8_t>(random());
    // Raises the share of 0x2B to a little over one payload byte in 16, where chance alone gives
    // one in 256.
    if (random() % 16 == 0) byte = 0x2B;
    // The pair 255, 0 closes a program, so the payload must not hold it: a zero drawn after 255
    // becomes 1. The check also covers the first payload byte, against the eighth leading one.
    if (byte == 0 && bytes.back() == 255) byte = 1;
    bytes.push_back(byte);
  }
  bytes.push_back(255);
  bytes.push_back(0);
  return bytes;
}

// How many samples later `late` runs than `early`: the lag that best lines up a stretch of
// `early` starting at `from`.
std::int64_t Lag(const std::vector<float>& early, const std::vector<float>& late, std::size_t from,
                 std::size_t length, std::int64_t max_lag) {
  double best = -1;
  std::int64_t best_lag = 0;
  // Tries every lag and keeps the one with the largest sum of products; on a tie the smallest lag
  // stays. The cost is length times lags: at 16000 Hz, 3200 samples by 3201 lags, about 10 million
  // products.
  for (std::int64_t lag = -max_lag; lag <= max_lag; ++lag) {
    double sum = 0;
    for (std::size_t i = from; i < from + length && i < early.size(); ++i) {
      const std::int64_t j = static_cast<std::int64_t>(i) + lag;
      // Samples shifted past either end of `late` add nothing to the sum.
      if (j < 0 || j >= static_cast<std::int64_t>(late.size())) continue;
      sum += static_cast<double>(early[i]) * late[static_cast<std::size_t>(j)];
    }
    if (sum > best) {
      best = sum;
      best_lag = lag;
    }
  }
  return best_lag;
}

// Writes the samples as a mono file, reads them back and deletes the file. The result can start
// later than the input or differ in length, so the caller measures the shift with Lag.
std::vector<float> ThroughCodec(const std::vector<float>& samples, double rate,
                                const synth::SoundFileType& codec,
                                const std::filesystem::path& file) {
  synth::WriteSoundFile(file, samples, 1, static_cast<std::uint32_t>(rate), codec);
  audio::AudioFile read(file);
  std::vector<float> out;
  // The buffer holds interleaved channels while ReadFrames counts frames, hence the factor here
  // and in the index below, which keeps the first channel.
  std::vector<float> block(65536 * static_cast<std::size_t>(read.format().channels));
  while (const std::size_t frames = read.ReadFrames(block)) {
    for (std::size_t i = 0; i < frames; ++i) {
      out.push_back(block[i * static_cast<std::size_t>(read.format().channels)]);
    }
  }
  std::filesystem::remove(file);
  return out;
}

AirCondition Named(std::string name, double rate) {
  AirCondition condition;
  condition.name = std::move(name);
  condition.rate = rate;
  return condition;
}

}  // namespace

std::vector<AirCondition> AirConditions() {
  std::vector<AirCondition> conditions;
  // Hiss alone, for the repairs and the confidence at each noise level: Eb/N0 = A^2 Tb fs /
  // (4 sigma^2) for tones of amplitude A = 1 and bits of Tb = 1/300 s.
  for (const int db : {7, 9, 11}) {
    AirCondition c = Named("white noise, Eb/N0 " + std::to_string(db) + " dB", 11025);
    // The 1200 is 4 times 300 bits per second. At 7 dB the ratio is 5.01, so sigma = sqrt(11025 /
    // 6014) = 1.35; at 11 dB it is 0.85, for tones of amplitude 1.
    c.white_noise = std::sqrt(c.rate / (1200 * std::pow(10.0, db / 10.0)));
    conditions.push_back(c);
  }
  // A direct_db of 0 means direct sound as strong as the reverb. The seed is left alone here,
  // since MakeAirRecording sets it for each recording.
  auto room = [](double seconds, double direct_db, double metres) {
    synth::Room r;
    r.reverb_seconds = seconds;
    r.direct_to_reverb_db = direct_db;
    r.distance_m = metres;
    return r;
  };
  {
    AirCondition c = Named("room 0.3 s, direct as strong as reverb, 1 m", 44100);
    c.path.room = room(0.3, 0, 1.0);
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("room 0.3 s, direct 6 dB over reverb, 0.5 m", 44100);
    c.path.room = room(0.3, 6, 0.5);
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("room 0.15 s, direct as strong as reverb, 0.3 m", 44100);
    c.path.room = room(0.15, 0, 0.3);
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("small speaker driven hard", 44100);
    c.path.speaker = synth::SmallSpeaker{};
    c.path.speaker->drive = 3;
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("capture: gain 50 ms, fan, -20 dBFS, speech -20 dB", 44100);
    c.path.capture = Phone(0.05);
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("capture: gain 300 ms, fan, -20 dBFS, speech -20 dB", 44100);
    c.path.capture = Phone(0.3);
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("Opus 16 kbit/s, 16 kHz", 16000);
    c.codec = synth::SoundFileType{SoundContainer::kOgg, SoundEncoding::kOpus, 0.955};
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("MP3 32 kbit/s, 16 kHz", 16000);
    c.codec = synth::SoundFileType{SoundContainer::kMpeg, SoundEncoding::kMp3, 0.85};
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("mu-law, 8 kHz", 8000);
    c.codec = synth::SoundFileType{SoundContainer::kWav, SoundEncoding::kUlaw};
    conditions.push_back(c);
  }
  {
    // The rows above turn on one stage each; this one and the next chain speaker, room, capture
    // and codec.
    AirCondition c = Named("phone: speaker, room 0.3 s at 1 m, capture, Opus 16 kbit/s", 16000);
    c.path.speaker = synth::SmallSpeaker{};
    c.path.speaker->drive = 2;
    c.path.room = room(0.3, 0, 1.0);
    c.path.capture = Phone(0.1);
    c.codec = synth::SoundFileType{SoundContainer::kOgg, SoundEncoding::kOpus, 0.955};
    conditions.push_back(c);
  }
  {
    AirCondition c = Named("laptop: speaker, room 0.2 s at 0.5 m, capture, MP3 32 kbit/s", 16000);
    c.path.speaker = synth::SmallSpeaker{};
    c.path.room = room(0.2, 3, 0.5);
    c.path.capture = Phone(0.2);
    c.codec = synth::SoundFileType{SoundContainer::kMpeg, SoundEncoding::kMp3, 0.85};
    conditions.push_back(c);
  }
  return conditions;
}

AirRecording MakeAirRecording(const AirCondition& condition, std::uint32_t seed,
                              const std::filesystem::path& scratch, int length) {
  std::mt19937 random(seed);
  AirRecording recording;
  recording.rate = condition.rate;
  std::vector<float> samples;
  for (int p = 0; p < 2; ++p) {
    // Both programs draw from one generator, so the second continues the sequence and gets bytes
    // of its own.
    recording.programs.push_back(RandomBytes(random, length));
    synth::SignalOptions options;
    options.sample_rate = condition.rate;
    options.lead_in_seconds = 1.5;
    // With the 0.3 s of silence that ends the first program, the pause between the two lasts 1.8
    // s.
    options.leading_silence_seconds = p == 0 ? 0.5 : 1.5;
    options.trailing_silence_seconds = 0.3;
    options.high_hz = format::kMachineHighHz;
    options.low_hz = format::kMachineLowHz;
    // Both programs of a recording share a parity, and consecutive seeds alternate it.
    options.parity = (seed & 1) ? format::ParitySense::kOdd : format::ParitySense::kEven;
    synth::SynthesizedSignal signal = synth::SynthesizeSignal(recording.programs.back(), options);
    // Must be taken before the insert: it is where this program starts in the joined samples, and
    // the positions below move by it from the signal's own start to the recording's.
    const auto offset = static_cast<std::int64_t>(samples.size());
    samples.insert(samples.end(), signal.samples.begin(), signal.samples.end());
    // The samples are already copied, so the stored place keeps only positions.
    signal.samples.clear();
    signal.lead_in_first += offset;
    signal.lead_in_last += offset;
    for (synth::FramePlace& frame : signal.frames) {
      frame.first_sample += offset;
      frame.last_sample += offset;
    }
    recording.places.push_back(std::move(signal));
  }
  if (condition.white_noise > 0) {
    synth::TapeEffects tape;
    tape.white_noise = condition.white_noise;
    tape.seed = seed;
    synth::ApplyTapeEffects(samples, condition.rate, tape);
  }
  // A copy, since the condition is const and its seeds are set per recording. The different
  // offsets give room and capture seeds of their own.
  synth::AirPath path = condition.path;
  if (path.room) path.room->seed = seed + 11;
  if (path.capture) path.capture->seed = seed + 13;
  synth::ApplyAirPath(samples, condition.rate, path);
  if (path.room) {
    // The direct sound arrives after the distance over the speed of sound: 1 m at 44100 Hz is
    // 128.6, rounded to 129 samples.
    recording.delay = std::lround(path.room->distance_m / kSoundMetresPerSecond * condition.rate);
  }
  if (condition.codec) {
    // Below full scale, so that the codec's own overshoot does not clip.
    if (!path.capture) {
      for (float& sample : samples) sample *= 0.5f;
    }
    // The file name holds only the seed and the extension, so calls running at the same time with
    // the same seed need separate scratch folders.
    const std::vector<float> back = ThroughCodec(
        samples, condition.rate, *condition.codec,
        scratch / ("air-" + std::to_string(seed) + "." +
                   (condition.codec->container == synth::SoundContainer::kOgg    ? "opus"
                    : condition.codec->container == synth::SoundContainer::kMpeg ? "mp3"
                                                                                 : "wav")));
    // The middle of the first program carries random bits, so one lag stands out; in the steady
    // lead-in tone, shifts by whole cycles would match about equally well.
    const auto& frames = recording.places.front().frames;
    const auto from = static_cast<std::size_t>(frames[frames.size() / 2].first_sample);
    // Added to the room's delay, not put in its place: `samples` already contains that one, so Lag
    // sees the codec's part alone. It compares 0.2 s, five frames of 12 bits at 300 bits per
    // second, and searches 0.1 s either way.
    recording.delay += Lag(samples, back, from, static_cast<std::size_t>(0.2 * condition.rate),
                           static_cast<std::int64_t>(0.1 * condition.rate));
    recording.samples = back;
  } else {
    recording.samples = std::move(samples);
  }
  return recording;
}

// Sums counts and joins lists, so shares are to be worked out from the merged totals. Problem
// texts keep the program numbers of their own recording.
void AirScore::Add(const AirScore& other) {
  recordings += other.recordings;
  programs += other.programs;
  programs_lost += other.programs_lost;
  programs_split += other.programs_split;
  bytes += other.bytes;
  right += other.right;
  ok += other.ok;
  wrong_ok += other.wrong_ok;
  repaired += other.repaired;
  repaired_right += other.repaired_right;
  not_ok += other.not_ok;
  for (std::size_t k = 0; k < confidence_bytes.size(); ++k) {
    confidence_bytes[k] += other.confidence_bytes[k];
    confidence_right[k] += other.confidence_right[k];
  }
  problems.insert(problems.end(), other.problems.begin(), other.problems.end());
  judged.insert(judged.end(), other.judged.begin(), other.judged.end());
}

// Works in two passes: each found byte is first assigned to the nearest recorded frame, then each
// recorded byte is judged by what was assigned to it. The pointers kept in between refer to
// `found`, which must stay unchanged meanwhile.
AirScore ScoreAirScan(const AirRecording& recording,
                      const std::vector<format::DecodedProgram>& found) {
  struct Place {
    std::int64_t first;
    std::size_t program;
    std::size_t frame;
  };
  std::vector<Place> places;
  for (std::size_t p = 0; p < recording.places.size(); ++p) {
    for (std::size_t f = 0; f < recording.places[p].frames.size(); ++f) {
      places.push_back({recording.places[p].frames[f].first_sample + recording.delay, p, f});
    }
  }
  // The binary search below needs the places in order of position.
  std::sort(places.begin(), places.end(),
            [](const Place& a, const Place& b) { return a.first < b.first; });
  // Half a frame: 6 bits of 8 cycles of the machines' tone.
  const double half_frame = 6 * 8 * recording.rate / format::kMachineHighHz;

  AirScore score;
  score.recordings = 1;
  // For each recorded frame, the byte reported for it (the first), and which scanned programs
  // held bytes of each recorded program.
  std::vector<std::vector<const format::DecodedByte*>> reported(recording.places.size());
  std::vector<std::set<std::size_t>> holders(recording.places.size());
  for (std::size_t p = 0; p < recording.places.size(); ++p) {
    reported[p].assign(recording.places[p].frames.size(), nullptr);
  }
  for (std::size_t q = 0; q < found.size(); ++q) {
    for (const format::DecodedByte& byte : found[q].bytes) {
      const auto at = std::lower_bound(
          places.begin(), places.end(), byte.first_sample,
          [](const Place& place, std::int64_t first) { return place.first < first; });
      const Place* nearest = nullptr;
      // The nearest place is the first one at or after the byte or the one before it. With places
      // at 1000 and 1500 and a byte at 1100, the distances are 400 and 100, so 1000 wins. At the
      // beginning the same place is tried twice, and the end is skipped; on a tie the later place
      // stays.
      for (auto it : {at, at == places.begin() ? at : at - 1}) {
        if (it == places.end()) continue;
        if (nearest == nullptr || std::llabs(it->first - byte.first_sample) <
                                      std::llabs(nearest->first - byte.first_sample)) {
          nearest = &*it;
        }
      }
      if (nearest == nullptr ||
          std::abs(static_cast<double>(nearest->first - byte.first_sample)) > half_frame) {
        // A byte where none was recorded: called ok, it is a wrong byte called ok.
        if (byte.status == format::ByteStatus::kOk) {
          // Such a byte is not counted in `ok`, which covers recorded bytes only, so wrong_ok is
          // not strictly a part of ok.
          ++score.wrong_ok;
          score.problems.push_back("program " + std::to_string(q + 1) + " step " +
                                   std::to_string(byte.step) + ": ok where no byte was recorded");
        }
        continue;
      }
      // Done even if the frame already has its byte, so a second program that repeats frames also
      // counts as a split.
      holders[nearest->program].insert(q);
      const format::DecodedByte*& slot = reported[nearest->program][nearest->frame];
      // The first report of a frame wins, which scores each recorded byte once.
      if (slot == nullptr) slot = &byte;
    }
  }
  for (std::size_t p = 0; p < recording.places.size(); ++p) {
    ++score.programs;
    if (holders[p].empty()) {
      ++score.programs_lost;
      score.problems.push_back("recorded program " + std::to_string(p + 1) + " lost");
    } else if (holders[p].size() > 1) {
      ++score.programs_split;
      score.problems.push_back("recorded program " + std::to_string(p + 1) + " split in " +
                               std::to_string(holders[p].size()));
    }
    const auto& bytes = recording.programs[p];
    for (std::size_t f = 0; f < bytes.size(); ++f) {
      // Each recorded byte ends in exactly one of ok, repaired and not_ok, so the three add up to
      // `bytes`.
      ++score.bytes;
      // Frames and bytes share an index, which relies on the synthesizer giving one frame per
      // byte.
      const format::DecodedByte* byte = reported[p][f];
      if (byte == nullptr) {
        ++score.not_ok;
        continue;
      }
      const bool right = byte->code == bytes[f] && byte->status != format::ByteStatus::kLost;
      score.right += right;
      if (byte->status != format::ByteStatus::kLost) {
        // A confidence of 0.87 falls in slot 8; exactly 1 gets slot 10, which is why the arrays
        // have 11.
        const auto tenth = static_cast<std::size_t>(std::clamp(byte->confidence, 0.0, 1.0) * 10);
        ++score.confidence_bytes[tenth];
        score.confidence_right[tenth] += right;
        score.judged.push_back({byte->confidence, right, byte->status});
      }
      if (byte->status == format::ByteStatus::kOk) {
        ++score.ok;
        if (!right) {
          ++score.wrong_ok;
          // The eight leading bytes come before step 1: index 8 is step 1, and index 0 shows as
          // -7.
          score.problems.push_back("recorded program " + std::to_string(p + 1) + " step " +
                                   std::to_string(static_cast<int>(f) - 7) + ": ok but read " +
                                   std::to_string(byte->code) + " for " + std::to_string(bytes[f]));
        }
      } else if (byte->status == format::ByteStatus::kRepaired) {
        ++score.repaired;
        score.repaired_right += right;
      } else {
        // Takes lost bytes and any status other than ok and repaired, even when the code is right.
        ++score.not_ok;
      }
    }
  }
  return score;
}

}  // namespace taperix::testing
