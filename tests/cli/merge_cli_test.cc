// taperix-cli merge on takes the synthesizer recorded with tape effects: two playbacks damaged in
// other places merge into the whole program, takes of two programs are refused, a step two
// clean takes read differently is disputed, and the command's usage errors.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "synth/signal_synth.h"
#include "synth/sound_file_writer.h"
#include "synth/tape_builder.h"
#include "synth/tape_effects.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/golden.h"
#include "tests/core/robust_decoder/tape_programs.h"

namespace taperix::testing {
namespace {

using nlohmann::json;

// Runs the merge command on synthesized recordings and compares its exit status, output and error
// text with the bytes that were recorded. WriteTake turns bytes into a damaged or undamaged WAV
// file and can hand back where each frame lies, so a test can place damage where the other take is
// readable and check the positions reported afterwards. Text derives the expected program text
// from the same bytes. The tests expect status 0 for a whole merged program, 1 for a damaged one
// or a lone take, and 2 for refused takes and usage errors. kRate converts between samples and
// seconds for the drop-outs, the file headers and the checks.
constexpr double kRate = 22050;

class MergeCliTest : public CliTest {
 protected:
  // Records bytes played at speed, with noise and, when drop_out_share is given, a drop-out to
  // nothing of drop_out_seconds 40 % into the frame at that share of the block. frames, when
  // given, receives where each frame was recorded.
  std::string WriteTake(const std::string& name, const std::vector<std::uint8_t>& bytes,
                        double speed, std::optional<double> drop_out_share = std::nullopt,
                        double drop_out_seconds = 0.05,
                        std::vector<synth::FramePlace>* frames = nullptr) {
    // The signal is made at kRate because the drop-out time, the effects and the file header below
    // use that rate too. With another rate here, the drop-out would land in a different byte and
    // the file would play at the wrong speed.
    synth::SignalOptions options;
    options.sample_rate = kRate;
    options.lead_in_seconds = 0.8;
    options.motion.speed = speed;
    synth::SynthesizedSignal signal = synth::SynthesizeSignal(bytes, options);
    synth::TapeEffects effects;
    effects.white_noise = 0.05;
    if (drop_out_share) {
      // The share is turned into a byte index, so it must stay below 1: with 100 bytes, 0.3 picks
      // frame 30, while 1.0 would index one past the last byte.
      const synth::FramePlace& frame = signal.frames[static_cast<std::size_t>(
          *drop_out_share * static_cast<double>(bytes.size()))];
      // Frame places are in samples and drop-outs in seconds. A frame from sample 22050 to 22850
      // gives (22050 + 320) / 22050, about 1.0145 s, which is inside the frame and not on its
      // edge.
      const double at = (static_cast<double>(frame.first_sample) +
                         0.4 * static_cast<double>(frame.last_sample - frame.first_sample)) /
                        kRate;
      effects.drop_outs.push_back({at, drop_out_seconds, 0.0});
    }
    synth::ApplyTapeEffects(signal.samples, kRate, effects);
    // The effects work on the samples alone, so the places noted during synthesis still hold for
    // the damaged recording.
    if (frames != nullptr) *frames = signal.frames;
    synth::WriteSoundFile(dir_ / name, signal.samples, 1, static_cast<std::uint32_t>(kRate),
                          {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});
    // The bare name is returned, not the path, so tests can pass it to Run and also find it
    // unchanged in the command's output.
    return name;
  }

  std::string Text(const std::vector<std::uint8_t>& bytes) {
    // value() throws when the expected decoding has no program text, so a test given such bytes
    // fails here instead of comparing with an empty text.
    return ExpectedDecoding(bytes, tokens_).program_text.value();
  }
};

TEST_F(MergeCliTest, TakesWithDropOutsElsewhereMergeIntoTheWholeProgram) {
  const std::vector<std::uint8_t> bytes = RandomProgram(31, 100);
  std::vector<synth::FramePlace> slow_frames, fast_frames;
  // The shares 0.3 and 0.7 keep the two drop-outs far apart, so each step lost in one take can be
  // read in the other. Bringing them together would leave steps that neither take has, and the
  // merged program could not be ok.
  const std::string slow = WriteTake("slow.wav", bytes, 0.97, 0.3, 0.04, &slow_frames);
  const std::string fast = WriteTake("fast.wav", bytes, 1.03, 0.7, 0.06, &fast_frames);
  // Each take alone is damaged.
  EXPECT_EQ(Run({"scan", "--text", slow}).exit_status, 1);
  // Both takes must fail on their own; otherwise a merge that simply copied one of them would pass
  // this test.
  EXPECT_EQ(Run({"scan", "--text", fast}).exit_status, 1);

  const ProcessResult result = Run({"merge", "--json", slow, fast});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  const json line = json::parse(result.out);
  ASSERT_EQ(line["takes"].size(), 2u);
  EXPECT_EQ(line["takes"][0]["recording"], slow);
  EXPECT_EQ(line["takes"][1]["recording"], fast);
  EXPECT_EQ(line["takes"][0]["verdict"], "damaged");
  EXPECT_EQ(line["takes"][1]["verdict"], "damaged");
  // The speeds are 0.06 apart and the tolerance is 0.01, so takes listed in the wrong order cannot
  // pass.
  EXPECT_NEAR(line["takes"][0]["speed"].get<double>(), 0.97, 0.01);
  EXPECT_NEAR(line["takes"][1]["speed"].get<double>(), 1.03, 0.01);
  const json& program = line["program"];
  EXPECT_EQ(program["verdict"], "ok");
  EXPECT_EQ(program["not_ok"], 0);
  EXPECT_EQ(program["text"], Text(bytes));
  ASSERT_EQ(program["bytes"].size(), bytes.size());
  // Takes are numbered from 1, so the counter has three slots and slot 0 stays unused.
  std::vector<int> from(3, 0);
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const json& byte = program["bytes"][k];
    SCOPED_TRACE(k);
    EXPECT_EQ(byte["code"], bytes[k]);
    EXPECT_EQ(byte["status"], "ok");
    EXPECT_EQ(byte["step"], static_cast<int>(k) - 7);
    // Byte 0 is step -7, byte 7 is step 0 and byte 8 is step 1. Both recordings start with the
    // program's first byte, so the step within the take equals the step in the merged program.
    EXPECT_EQ(byte["take_step"], static_cast<int>(k) - 7);
    EXPECT_FALSE(byte.contains("codes"));
    const int take = byte["take"].get<int>();
    // This has to be an ASSERT, because the number indexes the counter and chooses the frame list
    // in the lines below.
    ASSERT_TRUE(take == 1 || take == 2);
    ++from[static_cast<std::size_t>(take)];
    // Its place and time are in its own take's recording.
    const synth::FramePlace& recorded = (take == 1 ? slow_frames : fast_frames)[k];
    // The tolerance is a quarter of a bit at 300 bits per second: 22050 / 300 / 4, about 18.4
    // samples. The takes run at different speeds, so their places drift apart along the program
    // and a position taken from the wrong recording shows up.
    EXPECT_NEAR(byte["first_sample"].get<double>(), static_cast<double>(recorded.first_sample),
                kRate / 300 / 4);
    // 0.002 s is about 44 samples, so this is looser than the sample check and mainly confirms the
    // conversion to seconds.
    EXPECT_NEAR(byte["seconds"].get<double>(), static_cast<double>(recorded.first_sample) / kRate,
                0.002);
  }
  // Both takes must have supplied bytes, which shows that the result was put together from the two
  // and did not come from one.
  EXPECT_GT(from[1], 0);
  EXPECT_GT(from[2], 0);

  const ProcessResult text = Run({"merge", slow, fast});
  ASSERT_EQ(text.exit_status, 0) << text.err;
  EXPECT_TRUE(text.out.starts_with("Take 1: slow.wav, program 1, damaged, start ")) << text.out;
  EXPECT_NE(text.out.find("\nTake 2: fast.wav, program 1, damaged, start "), std::string::npos);
  EXPECT_NE(text.out.find("\nMerged program: ok, parity even, ended, " +
                          std::to_string(bytes.size()) + " bytes, 0 not ok, 0 disputed"),
            std::string::npos)
      << text.out;
  // The merge listing has a Take column between Time and Status, which the scan listing does not
  // have.
  EXPECT_NE(text.out.find("\nStep: Bin      Hex Code         Time  Take  Status\n"),
            std::string::npos);
  EXPECT_TRUE(text.out.ends_with("\n" + Text(bytes) + "\n"));
}

TEST_F(MergeCliTest, OneRecordingOfTwoSavesIsTwoTakes) {
  const std::vector<std::uint8_t> bytes = RandomProgram(71, 60);
  synth::TapeBuilder tape(kRate);
  synth::SignalOptions options;
  options.lead_in_seconds = 0.8;
  tape.AddProgram(bytes, options);
  tape.AddGap(1.0, 0.02, 0, 0, 1);
  tape.AddProgram(bytes, options);
  // Each save has a drop-out to nothing elsewhere.
  synth::TapeEffects effects;
  for (std::size_t save = 0; save < 2; ++save) {
    // Frame places from the builder count from the start of the whole tape, not of each save, so
    // dividing by kRate gives the time in the finished recording. Frames 20 and 50 lie in
    // different parts of the program, so each save can fill the other's hole.
    const synth::FramePlace& frame = tape.programs()[save].frames[save == 0 ? 20 : 50];
    effects.drop_outs.push_back({static_cast<double>(frame.first_sample) / kRate, 0.05, 0.0});
  }
  // The effects are applied once to the complete tape, after both programs are in it, because the
  // second drop-out's time depends on everything added before it.
  synth::ApplyTapeEffects(tape.samples(), kRate, effects);
  synth::WriteSoundFile(dir_ / "saves.wav", tape.samples(), 1, static_cast<std::uint32_t>(kRate),
                        {synth::SoundContainer::kWav, synth::SoundEncoding::kPcm16});

  // One file is enough here: each program found in a recording counts as a take, numbered program
  // 1 and program 2.
  const ProcessResult result = Run({"merge", "--text", "saves.wav"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_TRUE(result.out.starts_with("Take 1: saves.wav, program 1, damaged, start 0.100 s"))
      << result.out;
  EXPECT_NE(result.out.find("\nTake 2: saves.wav, program 2, damaged, "), std::string::npos);
  EXPECT_NE(result.out.find("\nMerged program: ok, "), std::string::npos);
  EXPECT_TRUE(result.out.ends_with("\n" + Text(bytes) + "\n"));
}

TEST_F(MergeCliTest, TakesOfTwoProgramsAreRefused) {
  // Neither take has a drop-out and both run at the same speed, so the refusal has to come from
  // the differing bytes and not from damage.
  const std::string first = WriteTake("first.wav", RandomProgram(41, 60), 1.0);
  const std::string second = WriteTake("second.wav", RandomProgram(42, 60), 1.0);
  const ProcessResult result = Run({"merge", first, second});
  EXPECT_EQ(result.exit_status, 2);
  // A refusal leaves standard output empty, so a caller never receives a half-merged program.
  EXPECT_EQ(result.out, "");
  // The second take is judged against the first, which fixes the order of the names in the
  // message. The counts that follow are left open.
  EXPECT_NE(result.err.find("second.wav, program 1 is not a take of the program in first.wav, "
                            "program 1: of the steps both read ok, "),
            std::string::npos)
      << result.err;
  EXPECT_NE(result.err.find("takes of different programs are not merged"), std::string::npos);
}

TEST_F(MergeCliTest, CleanTakesThatReadAStepDifferentlyDisputeIt) {
  const std::vector<std::uint8_t> bytes = RandomProgram(51, 60);
  std::vector<std::uint8_t> other = bytes;
  constexpr std::size_t kDisputed = 30;
  // Exclusive or with a value other than zero changes any code, so the two takes are sure to
  // differ at this step: 0x41, for example, becomes 0x1B. One difference among so many equal steps
  // still leaves them takes of the same program.
  other[kDisputed] = static_cast<std::uint8_t>(bytes[kDisputed] ^ 0x5A);
  const std::string a = WriteTake("a.wav", bytes, 0.98);
  const std::string b = WriteTake("b.wav", other, 1.02);

  const ProcessResult result = Run({"merge", "--json", a, b});
  // Both takes are clean, yet the status is 1, because a disputed step counts as not ok in the
  // merged program.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_NE(result.err.find("merged program: damaged, 1 bytes not ok"), std::string::npos)
      << result.err;
  const json program = json::parse(result.out)["program"];
  EXPECT_EQ(program["verdict"], "damaged");
  ASSERT_EQ(program["bytes"].size(), bytes.size());
  for (std::size_t k = 0; k < bytes.size(); ++k) {
    const json& byte = program["bytes"][k];
    if (k != kDisputed) {
      EXPECT_EQ(byte["status"], "ok") << k;
      EXPECT_EQ(byte["code"], bytes[k]) << k;
      continue;
    }
    EXPECT_EQ(byte["status"], "disputed");
    // The codes are listed in the order of the takes on the command line.
    EXPECT_EQ(byte["codes"], json::array({bytes[k], other[k]}));
    // Shown with the code of one of them, and that take named.
    const int take = byte["take"].get<int>();
    // Which take wins is left open; what must hold is that the code shown belongs to the take that
    // is named.
    EXPECT_EQ(byte["code"], take == 1 ? bytes[k] : other[k]);
  }

  // The longest text is "disputed " with 9 characters plus 5 for two hex codes and the slash. With
  // the closing zero that makes 15, so 16 is enough.
  char codes[16];
  std::snprintf(codes, sizeof codes, "disputed %02X/%02X", bytes[kDisputed], other[kDisputed]);
  const ProcessResult listing = Run({"merge", "--listing", a, b});
  EXPECT_EQ(listing.exit_status, 1);
  EXPECT_NE(listing.out.find(", 1 not ok, 1 disputed"), std::string::npos) << listing.out;
  // The added newline pins the codes to the end of a listing line, where the status stands.
  EXPECT_NE(listing.out.find(std::string(codes) + "\n"), std::string::npos) << listing.out;
}

TEST_F(MergeCliTest, UsageErrorsAndASingleTake) {
  const std::string one = WriteTake("one.wav", RandomProgram(61, 20), 1.0);
  struct Case {
    std::vector<std::string> args;
    int exit_status;
    std::string message;
  };
  // one.wav exists and is readable, so the option cases fail because of their options. The lone
  // take is the one case with status 1: it is used correctly but leaves nothing to merge.
  const std::vector<Case> cases = {
      {{"merge"}, 2, "no TAKE given"},
      {{"merge", "--json", "--text", one, one}, 2, "--json cannot be combined"},
      {{"merge", "--channel", "middle", one, one}, 2, "--channel expects"},
      {{"merge", one, "missing.wav"}, 2, "missing.wav"},
      {{"merge", one}, 1, "only one take (one.wav, program 1): there is nothing to merge it with"},
  };
  for (const Case& c : cases) {
    // The last argument labels the failure, so each case needs at least one argument.
    SCOPED_TRACE(c.args.back());
    const ProcessResult result = Run(c.args);
    EXPECT_EQ(result.exit_status, c.exit_status);
    EXPECT_NE(result.err.find(c.message), std::string::npos) << result.err;
  }
  // The same recording twice is two takes that agree everywhere.
  const ProcessResult twice = Run({"merge", "--text", one, one});
  EXPECT_EQ(twice.exit_status, 0) << twice.err;
  // RandomProgram is called again with the same arguments and must return the same bytes as those
  // recorded above.
  EXPECT_TRUE(twice.out.ends_with(Text(RandomProgram(61, 20)) + "\n"));
  const ProcessResult help = Run({"merge", "--help"});
  EXPECT_EQ(help.exit_status, 0);
  EXPECT_TRUE(help.out.starts_with("Usage: taperix-cli merge [OPTIONS] TAKE...\n"));
}

}  // namespace
}  // namespace taperix::testing
