// taperix-cli scan on recordings the float synthesizer made: several programs, damaged bytes,
// recordings without a program, unreadable files, the JSON fields and --jobs.
#include <gtest/gtest.h>

#include <cstdint>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "format/tones.h"
#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/golden.h"

namespace taperix::testing {
namespace {

using nlohmann::json;

// Runs the scan command on recordings with known contents and compares its listing, text, JSON,
// messages and exit status with the bytes and places that were synthesized. WriteProgram
// synthesizes one program and passes its samples to WriteSound, which writes the file and returns
// the bare name for Run; longer tapes and damaged signals are built in the tests and go to
// WriteSound directly. Text and ExpectedDecoding supply what a correct reading must say. The
// expected status is 0 when everything was read, 1 for damage or no program, and 2 for an
// unreadable file or a bad option, and with several files the worst one decides.
class ScanCliTest : public CliTest {
 protected:
  // Writes samples (mono unless channels says otherwise) as a 16-bit WAV file below the folder.
  std::string WriteSound(const std::string& name, const std::vector<float>& samples, double rate,
                         int channels = 1,
                         synth::SoundEncoding encoding = synth::SoundEncoding::kPcm16) {
    // With more than one channel the samples must be interleaved, one for each channel in turn, as
    // the stereo test builds them.
    synth::WriteSoundFile(dir_ / name, samples, channels, static_cast<std::uint32_t>(rate),
                          {synth::SoundContainer::kWav, encoding});
    return name;
  }

  // A short recording of one program, quick to make and to scan.
  std::string WriteProgram(const std::string& name, const std::vector<std::uint8_t>& bytes,
                           synth::SignalOptions options = {}) {
    // This replaces the lead-in the caller set. options is a copy, so the caller's own value stays
    // as it was.
    options.lead_in_seconds = 0.8;
    const synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
    // The header must carry the rate the signal was made at; a different one would change the
    // apparent speed and tones.
    return WriteSound(name, signal.samples, options.sample_rate);
  }

  std::string Text(const std::vector<std::uint8_t>& bytes) {
    // value() throws if the bytes have no program text, so such a program cannot be compared by
    // mistake.
    return ExpectedDecoding(bytes, tokens_).program_text.value();
  }
};

// Programs long enough for the end marker's 0 to fall on step 9 or later, where a block ends.
const std::vector<std::uint8_t> kFirst = MakeProgram({0x01, 0x41, 0x0D, 0x42, 0x0E, 0x10, 0x11});
const std::vector<std::uint8_t> kSecond = MakeProgram({0x02, 43, 0x37, 0x34, 43, 0x2A, 0x12});
const std::vector<std::uint8_t> kThird =
    MakeProgram({0x03, 0x5A, 0x0D, 0x5E, 0x5F, 0x0C, 0x20, 0x21});

TEST_F(ScanCliTest, ThreeProgramsWithGapsAreFoundInOrderWithTheirPlaces) {
  constexpr double kRate = 22050;
  synth::TapeBuilder tape(kRate);
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  options.high_hz = format::kMachineHighHz;
  options.low_hz = format::kMachineLowHz;
  // The gap in front means that the first program does not begin at sample 0, so its reported
  // start has to be found and not assumed.
  tape.AddGap(0.5, 0.05, 3, 0.8, 1);
  tape.AddProgram(kFirst, options);
  tape.AddGap(1.0, 0.05, 3, 0.8, 2);
  // options is reused from program to program: the tones and lead-in stay, and the speed must be
  // set before each AddProgram that is to differ.
  options.motion.speed = 0.93;
  tape.AddProgram(kSecond, options);
  tape.AddGap(1.0, 0.05, 3, 0.8, 3);
  options.motion.speed = 1.08;
  tape.AddProgram(kThird, options);
  const std::string file = WriteSound("tape.wav", tape.samples(), kRate);

  const ProcessResult result = Run({"scan", "--json", file});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const json line = json::parse(result.out);
  EXPECT_EQ(line["file"], file);
  EXPECT_EQ(line["format"]["rate"], 22050);
  EXPECT_EQ(line["format"]["channels"], 1);
  EXPECT_EQ(line["format"]["sample_format"], "PCM_16");
  // The tape is mono, so frames and samples are the same number.
  EXPECT_EQ(line["format"]["frames"], tape.samples().size());
  EXPECT_EQ(line["channel"], "1");

  const std::vector<std::vector<std::uint8_t>> sent = {kFirst, kSecond, kThird};
  // The machine's tones read as 0.975 of nominal speed, and the tape speed multiplies that: 0.975
  // * 0.93 is about 0.907 and 0.975 * 1.08 is 1.053.
  const std::vector<double> speeds = {0.975, 0.975 * 0.93, 0.975 * 1.08};
  ASSERT_EQ(line["programs"].size(), 3u) << result.out;
  // 292.5 is 300 bits per second times 0.975, so a bit is about 75.4 samples and a quarter of it
  // about 18.8. The same tolerance serves the three programs despite their different speeds.
  const double quarter_bit = kRate / 292.5 / 4;
  for (std::size_t p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    const json& program = line["programs"][p];
    const synth::SynthesizedSignal& placed = tape.programs()[p];
    EXPECT_EQ(program["status"], "ended");
    EXPECT_EQ(program["parity"], "even");
    EXPECT_NEAR(program["speed"].get<double>(), speeds[p], 0.01);
    EXPECT_EQ(program["text"], Text(sent[p]));
    // The start of the lead-in is held to 50 ms, about 1100 samples, which is far looser than the
    // quarter bit asked of the frames.
    EXPECT_NEAR(program["start_sample"].get<double>(), placed.lead_in_first, kRate * 0.05);
    EXPECT_NEAR(program["end_sample"].get<double>(), placed.frames.back().last_sample, quarter_bit);
    ASSERT_EQ(program["bytes"].size(), sent[p].size());
    for (std::size_t k = 0; k < sent[p].size(); ++k) {
      const json& byte = program["bytes"][k];
      // Seven bytes come before step 0, so byte 7 is step 0 and byte 8 is step 1; the two token
      // checks after the loop rely on this.
      EXPECT_EQ(byte["step"], static_cast<int>(k) - 7);
      EXPECT_EQ(byte["code"], sent[p][k]);
      EXPECT_EQ(byte["status"], "ok");
      EXPECT_GT(byte["confidence"].get<double>(), 0.1);
      EXPECT_NEAR(byte["first_sample"].get<double>(), placed.frames[k].first_sample, quarter_bit);
      EXPECT_NEAR(byte["last_sample"].get<double>(), placed.frames[k].last_sample, quarter_bit);
    }
    // Step 1 onwards carries the token texts the listing shows.
    EXPECT_EQ(program["bytes"][7]["token"], "");
    EXPECT_NE(program["bytes"][8]["token"], "");
  }
}

TEST_F(ScanCliTest, DefaultOutputHasHeadingListingWithTimesAndText) {
  const std::string file = WriteProgram("one.wav", kFirst);
  const ProcessResult result = Run({"scan", file});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // The expected listing and text come from decoding the bytes directly, without any sound in
  // between.
  const auto analysed = ExpectedDecoding(kFirst, tokens_);

  std::istringstream lines(result.out);
  std::string heading;
  std::getline(lines, heading);
  EXPECT_TRUE(
      heading.starts_with("Program 1: ok, start 0.100 s, speed 1.000, parity even, ended, " +
                          std::to_string(kFirst.size()) + " bytes, 0 not ok"))
      << heading;
  // Every line of the Analyse command's listing comes back, followed by the byte's time.
  for (std::size_t k = 1; k < analysed.listing.size(); ++k) {
    EXPECT_NE(result.out.find("\n" + analysed.listing[k] + "  "), std::string::npos)
        << analysed.listing[k];
  }
  EXPECT_TRUE(result.out.ends_with("\n" + analysed.program_text.value() + "\n")) << result.out;

  // The heading taken from the default output is reused, so this also shows that --text drops the
  // listing and changes nothing else.
  EXPECT_EQ(Run({"scan", "--text", file}).out,
            heading + "\n" + analysed.program_text.value() + "\n");
  const std::string listing = Run({"scan", "--listing", file}).out;
  EXPECT_EQ(listing.find(analysed.program_text.value()), std::string::npos);
  EXPECT_NE(listing.find("Step: Bin      Hex Code         Time  Status\n"), std::string::npos);
  // Whatever a token's width, every byte's time stands in the same columns, under its heading.
  const std::size_t time_end = std::string_view("Step: Bin      Hex Code         Time").size();
  std::istringstream listed(listing);
  std::string line;
  int timed = 0;
  while (std::getline(listed, line)) {
    // The length is checked first because compare throws when its start lies beyond the end of the
    // line. Lines without a point in that column, such as the headings, are passed over.
    if (line.size() < time_end || line.compare(time_end - 4, 1, ".") != 0) continue;
    // The time field has room for four digits before the point, and the column in front of them
    // must be blank, so a wide token that ran into the field would be noticed.
    EXPECT_EQ(line[time_end - 9], ' ') << line;
    ++timed;
  }
  // A line whose time had slipped sideways is skipped by the loop without a failure, so it is this
  // count that catches it.
  EXPECT_EQ(timed, static_cast<int>(kFirst.size())) << listing;
}

TEST_F(ScanCliTest, BadBytesAndMissingProgramsExitOne) {
  synth::SignalOptions damaged;
  // One frame is given wrong parity, which is why both the heading and the error message must
  // count exactly 1 byte as not ok.
  damaged.wrong_parity = {12};
  const std::string bad = WriteProgram("bad.wav", kFirst, damaged);
  const ProcessResult result = Run({"scan", bad});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.out.find(", 1 not ok, file name"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("  parity\n"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("bad.wav: program 1: damaged, 1 bytes not ok"), std::string::npos)
      << result.err;

  // Three seconds of noise and one second of silence are both valid recordings, so they must end
  // with status 1 and a message, not with the status 2 of an unreadable file.
  const std::string noise = WriteSound("noise.wav", synth::WhiteNoise(22050 * 3, 0.3, 7), 22050);
  const std::string silence = WriteSound("silence.wav", std::vector<float>(22050, 0.0f), 22050);
  for (const std::string& file : {noise, silence}) {
    const ProcessResult nothing = Run({"scan", file});
    EXPECT_EQ(nothing.exit_status, 1) << file;
    EXPECT_EQ(nothing.out, "") << file;
    EXPECT_EQ(nothing.err, "taperix-cli: " + file + ": no program found\n");
  }
  const std::string good = WriteProgram("good.wav", kSecond);
  // The file with a program does not make up for the one without. The next line scans it alone and
  // gets 0, so the 1 comes from the noise.
  EXPECT_EQ(Run({"scan", good, noise}).exit_status, 1);
  EXPECT_EQ(Run({"scan", good}).exit_status, 0);
}

TEST_F(ScanCliTest, ABreakOrACutOffProgramIsNotOkAndSaysSo) {
  // A 30 ms drop-out to nothing in the middle of the program, and the same program with the
  // recording ending before its end marker.
  const std::vector<std::uint8_t> long_program =
      MakeProgram({0x01, 0x41, 0x0D, 0x42, 0x0E, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                   0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20});
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  synth::SynthesizedSignal signal = synth::SynthesizeSignal(long_program, options);
  // Frame 18 is step 11, as the steps start at -7, and that is the step where the break must be
  // reported.
  const synth::FramePlace& middle = signal.frames[18];
  synth::TapeEffects effects;
  // The silence starts exactly with the frame. At 300 bits per second, 0.2 s covers about 60 bits,
  // so several bytes in a row are lost, not just one.
  effects.drop_outs = {{static_cast<double>(middle.first_sample) / options.sample_rate, 0.2, 0.0}};
  // The effects change samples in place, so they go on a copy; the cut recording below needs the
  // undamaged signal.
  std::vector<float> broken = signal.samples;
  synth::ApplyTapeEffects(broken, options.sample_rate, effects);
  const std::string damaged = WriteSound("damaged.wav", broken, options.sample_rate);
  // The recording stops just before frame 18, so frames 0 to 17 are complete. That is why the
  // message says cut off with 0 bytes not ok.
  std::vector<float> cut(signal.samples.begin(), signal.samples.begin() + middle.first_sample);
  const std::string cut_off = WriteSound("cut.wav", cut, options.sample_rate);

  const ProcessResult result = Run({"scan", "--listing", damaged});
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(result.out.starts_with("Program 1: damaged, ")) << result.out;
  // What follows the silence must be joined to the same program and not be reported as a new one.
  EXPECT_EQ(result.out.find("Program 2"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("\nBreak at step 11: 5 steps not read\n"), std::string::npos)
      << result.out;
  EXPECT_NE(result.out.find("  lost\n"), std::string::npos) << result.out;
  EXPECT_NE(result.err.find("damaged.wav: program 1: damaged, "), std::string::npos) << result.err;
  const json program = json::parse(Run({"scan", "--json", damaged}).out)["programs"][0];
  EXPECT_EQ(program["verdict"], "damaged");
  ASSERT_EQ(program["breaks"].size(), 1u);
  EXPECT_EQ(program["breaks"][0]["first_step"], 11);
  EXPECT_EQ(program["breaks"][0]["steps"], 5);
  EXPECT_EQ(program["breaks"][0]["count_known"], true);
  // The lost steps keep their entries, so the list is as long as the program that was recorded and
  // later bytes keep their step numbers.
  EXPECT_EQ(program["bytes"].size(), long_program.size());

  const ProcessResult cut_result = Run({"scan", "--json", cut_off});
  EXPECT_EQ(cut_result.exit_status, 1);
  EXPECT_EQ(json::parse(cut_result.out)["programs"][0]["verdict"], "cut off");
  EXPECT_NE(cut_result.err.find("cut.wav: program 1: cut off, 0 bytes not ok"), std::string::npos)
      << cut_result.err;
}

TEST_F(ScanCliTest, UnreadableFilesExitTwoAndTheOthersAreStillScanned) {
  const std::string good = WriteProgram("good.wav", kSecond);
  // This file exists and can be opened but holds no sound, which is a different failure from the
  // missing one.
  dir_.Write("words.wav", "these are no samples at all, only words\n");
  const ProcessResult result = Run({"scan", "--text", "missing.wav", "words.wav", good});
  EXPECT_EQ(result.exit_status, 2);
  EXPECT_NE(result.err.find("missing.wav: "), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("words.wav: "), std::string::npos) << result.err;
  // With several files on the command line, each one's output is headed by its name. The
  // unreadable files get no heading, so good.wav comes first although it was named last.
  EXPECT_TRUE(result.out.starts_with("==> good.wav <==\nProgram 1:")) << result.out;
  EXPECT_TRUE(result.out.ends_with(Text(kSecond) + "\n"));
}

TEST_F(ScanCliTest, ChannelChoiceFindsTheSignalOnTheRightOnly) {
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  const auto mono = synth::SynthesizeSignal(kThird, options).samples;
  std::vector<float> stereo(mono.size() * 2, 0.0f);
  // Samples alternate left and right, so mono sample k goes to 2k + 1 on the right, and the left
  // side keeps the zeros it was filled with.
  for (std::size_t k = 0; k < mono.size(); ++k) stereo[2 * k + 1] = mono[k];
  const std::string file = WriteSound("stereo.wav", stereo, options.sample_rate, 2);

  // "auto" has to find the signal by itself, while "right" and "2" name its channel; each must be
  // reported as "2".
  for (const std::string channel : {"auto", "right", "2"}) {
    const ProcessResult found = Run({"scan", "--json", "--channel", channel, file});
    EXPECT_EQ(found.exit_status, 0) << channel << found.err;
    EXPECT_EQ(json::parse(found.out)["channel"], "2") << channel;
  }
  // The left channel exists but is silent, which gives 1 for no program. Channel 3 is not in the
  // file and "middle" is no channel, so both give 2.
  EXPECT_EQ(Run({"scan", "--channel", "left", file}).exit_status, 1);
  EXPECT_EQ(Run({"scan", "--channel", "3", file}).exit_status, 2);
  EXPECT_EQ(Run({"scan", "--channel", "middle", file}).exit_status, 2);
}

TEST_F(ScanCliTest, ParallelJobsGiveTheSerialOutputExactly) {
  // A few dozen files: most hold a program, some are damaged, silent, missing or not audio.
  std::vector<std::string> args = {"scan"};
  // The remainders fix the mixture: a wrong stop at 3, 10 and 24, silence at 5, 16 and 27, words
  // at 6 and 19, and nothing written for 17. The other 21 files hold programs without deliberate
  // damage, at speeds from 0.90 to 1.19.
  for (int k = 0; k < 30; ++k) {
    const std::string name = "f" + std::to_string(k) + ".wav";
    synth::SignalOptions options;
    options.sample_rate = k % 2 == 0 ? 11025 : 22050;
    options.motion.speed = 0.9 + 0.01 * k;
    if (k % 7 == 3) options.wrong_stop = {9};
    if (k % 11 == 5) {
      WriteSound(name, std::vector<float>(8000, 0.0f), 11025);
    } else if (k % 13 == 6) {
      dir_.Write(name, "not a recording");
    } else if (k != 17) {  // f17.wav stays missing
      const auto area = static_cast<std::uint8_t>(k % 10);
      WriteProgram(name, MakeProgram({area, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46}), options);
    }
    // The name is added even when no file was written, which is how f17.wav becomes the missing
    // one.
    args.push_back(name);
  }
  // What a damaged file's output shows in each mode.
  const std::vector<std::pair<std::string, std::string>> modes = {
      {"--listing", ", 1 not ok, file name"}, {"--json", "\"status\":\"frame\""}};
  for (const auto& [mode, damage] : modes) {
    std::vector<std::string> serial = args;
    // The options go in after "scan", which has to stay the first argument.
    serial.insert(serial.begin() + 1, {mode, "--jobs", "1"});
    std::vector<std::string> parallel = args;
    parallel.insert(parallel.begin() + 1, {mode, "--jobs", "4"});
    const ProcessResult one = Run(serial);
    const ProcessResult four = Run(parallel);
    // Missing and unreadable files outweigh the damaged ones, so the status is 2 with either
    // number of jobs.
    EXPECT_EQ(one.exit_status, 2);
    EXPECT_EQ(four.exit_status, one.exit_status);
    EXPECT_EQ(four.out, one.out);
    // Messages must match too, so their order may not depend on which job finishes first.
    EXPECT_EQ(four.err, one.err);
    EXPECT_NE(one.err.find("f17.wav"), std::string::npos);
    // Equal outputs would prove little if both were empty, so the damage has to show up in them.
    EXPECT_NE(one.out.find(damage), std::string::npos) << mode;
  }
  // f0.wav was written by the loop, so the refusal comes from the job count of 0.
  EXPECT_EQ(Run({"scan", "--jobs", "0", "f0.wav"}).exit_status, 2);
}

TEST_F(ScanCliTest, JsonNamesEveryFileOnItsOwnLine) {
  const std::string a = WriteProgram("a.wav", kFirst);
  const std::string b = WriteProgram("b.wav", kSecond);
  const ProcessResult result = Run({"scan", "--json", a, b});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // Each line is parsed by itself; an object spread over several lines would make the parser
  // throw.
  std::istringstream lines(result.out);
  std::string line;
  std::vector<std::string> files;
  while (std::getline(lines, line)) files.push_back(json::parse(line)["file"]);
  EXPECT_EQ(files, (std::vector<std::string>{a, b}));
}

}  // namespace
}  // namespace taperix::testing
