// ChooseParity, AssembleBytes and AssembleProgram on frames made by hand: the parity sense a block
// agrees with, the steps and tables of its bytes, which check decides a byte's status, and the
// program's places.
#include "robust_decoder/block_assembler.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include "format/block.h"

namespace taperix::robust_decoder {
namespace {

// A frame whose parity bit agrees with the sense, or not.
BlockFrame Frame(std::uint8_t code, format::ParitySense sense, bool agrees = true,
                 bool framing_ok = true, double confidence = 0.9) {
  // The count covers the code alone, without the parity bit: 0x47 has four ones, so its bit is 0
  // under kEven and 1 under kOdd, which brings the total to five.
  const bool even_ones = std::popcount(code) % 2 == 0;
  // The parity bit that makes the count of ones even (for kEven) or odd (for kOdd).
  bool bit = sense == format::ParitySense::kEven ? !even_ones : even_ones;
  // There are only two senses, so a frame that disagrees with one agrees with the other.
  if (!agrees) bit = !bit;
  BlockFrame frame;
  frame.code = code;
  frame.parity_bit = bit;
  frame.framing_ok = framing_ok;
  frame.confidence = confidence;
  return frame;
}

struct ParityCase {
  std::string name;
  int even = 0;        // good frames that agree with even parity
  int odd = 0;         // good frames that agree with odd parity
  int broken_odd = 0;  // frames with a wrong start or stop bit that agree with odd parity
  format::ParitySense expected = format::ParitySense::kEven;
};

// The majority of good frames decides, and even stands when there is none: five against five, or
// no frames at all. In BrokenFramesDoNotCount the six broken frames would put odd ahead by nine to
// four; without them even wins four to three.
TEST(ChooseParity, TheSenseMoreGoodFramesAgreeWith) {
  const std::vector<ParityCase> cases = {
      {"AllEven", 10, 0, 0, format::ParitySense::kEven},
      {"AllOdd", 0, 10, 0, format::ParitySense::kOdd},
      {"MostlyOdd", 3, 7, 0, format::ParitySense::kOdd},
      {"TieIsEven", 5, 5, 0, format::ParitySense::kEven},
      {"NoFramesIsEven", 0, 0, 0, format::ParitySense::kEven},
      {"BrokenFramesDoNotCount", 4, 3, 6, format::ParitySense::kEven},
  };
  for (const ParityCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<BlockFrame> frames;
    for (int i = 0; i < c.even; ++i) {
      // The multiplier varies the codes, and the cast wraps those past 255: 9 * 37 = 333 becomes
      // 77. Frame fits the parity bit to whatever code results, so each of these is one vote for
      // even.
      frames.push_back(Frame(static_cast<std::uint8_t>(i * 37), format::ParitySense::kEven));
    }
    for (int i = 0; i < c.odd; ++i) {
      frames.push_back(Frame(static_cast<std::uint8_t>(i * 53), format::ParitySense::kOdd));
    }
    for (int i = 0; i < c.broken_odd; ++i) {
      frames.push_back(Frame(static_cast<std::uint8_t>(i), format::ParitySense::kOdd, true, false));
    }
    EXPECT_EQ(ChooseParity(frames), c.expected);
  }
}

// The table starts at 0 and flips at each 0x2B, which already carries the new table itself. The
// one at index 2 is in table 1, the next at index 4 is back in table 0, and the pair at indexes 6
// and 7 flips there and back, leaving the 5 in table 0. Flips count in the leading steps too:
// index 2 is step -5.
TEST(AssembleBytes, StepsFromMinusSevenAndTheEscapeCodeSwitchesTablesBeforeItsOwnStep) {
  const std::vector<std::uint8_t> codes = {1, 2, 0x2B, 3, 0x2B, 4, 0x2B, 0x2B, 5};
  const std::vector<std::uint8_t> tables = {0, 0, 1, 1, 0, 0, 1, 0, 0};
  std::vector<BlockFrame> frames;
  for (std::size_t i = 0; i < codes.size(); ++i) {
    BlockFrame frame = Frame(codes[i], format::ParitySense::kOdd);
    // Each frame gets its own span, 1000 to 1099, then 1100 to 1199, so a byte that took its place
    // from another frame would show.
    frame.first_sample = 1000 + 100 * static_cast<std::int64_t>(i);
    frame.last_sample = frame.first_sample + 99;
    frames.push_back(frame);
  }
  const std::vector<format::DecodedByte> bytes =
      AssembleBytes(frames, format::ParitySense::kOdd, 0.1);
  ASSERT_EQ(bytes.size(), codes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    SCOPED_TRACE("byte " + std::to_string(i));
    EXPECT_EQ(bytes[i].step, static_cast<int>(i) - 7);
    EXPECT_EQ(bytes[i].code, codes[i]);
    EXPECT_EQ(bytes[i].table, tables[i]);
    EXPECT_EQ(bytes[i].first_sample, frames[i].first_sample);
    EXPECT_EQ(bytes[i].last_sample, frames[i].last_sample);
    EXPECT_EQ(bytes[i].status, format::ByteStatus::kOk);
  }
}

struct StatusCase {
  std::string name;
  bool framing_ok = true;
  bool parity_agrees = true;
  double confidence = 0.9;
  format::ByteStatus expected = format::ByteStatus::kOk;
};

TEST(AssembleBytes, TheFirstCheckAByteFailsGivesItsStatus) {
  const std::vector<StatusCase> cases = {
      {"AllPass", true, true, 0.9, format::ByteStatus::kOk},
      {"OnTheWeakLimitIsOk", true, true, 0.1, format::ByteStatus::kOk},
      {"BelowTheWeakLimit", true, true, 0.09, format::ByteStatus::kWeak},
      {"ParityBeforeWeak", true, false, 0.01, format::ByteStatus::kParity},
      {"FramingBeforeParity", false, false, 0.01, format::ByteStatus::kFrame},
      {"FramingAlone", false, true, 0.9, format::ByteStatus::kFrame},
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(c.name);
    const BlockFrame frame =
        Frame(0x47, format::ParitySense::kEven, c.parity_agrees, c.framing_ok, c.confidence);
    const std::vector<format::DecodedByte> bytes =
        AssembleBytes(std::vector<BlockFrame>{frame}, format::ParitySense::kEven, 0.1);
    ASSERT_EQ(bytes.size(), 1u);
    EXPECT_EQ(bytes[0].status, c.expected);
    EXPECT_EQ(bytes[0].confidence, c.confidence);
  }
}

TEST(AssembleProgram, TheBlocksPlacesSpeedParityBytesAndBreaks) {
  std::vector<BlockFrame> frames;
  for (int i = 0; i < 12; ++i) {
    BlockFrame frame = Frame(static_cast<std::uint8_t>(i + 1), format::ParitySense::kOdd);
    frame.first_sample = 1000 + 120 * i;
    frame.last_sample = frame.first_sample + 119;
    frames.push_back(frame);
  }
  // The frame keeps its good framing, matching parity and high confidence, so kLost can only come
  // from this flag: it goes before the other checks.
  frames[6].lost = true;
  // The break is noted on the first frame after it. One step before frame 7 is frame 6, so the
  // break starts at step -1, while frame 7 itself stays ok.
  frames[7].break_steps = 1;
  const format::DecodedProgram program =
      AssembleProgram(frames, 200, 0.975, format::BlockEnd::kCutOff, 0.1);
  // Only the lead-in's first sample is passed in. Its last is the sample before the first frame,
  // and the parity sense is worked out from the frames.
  EXPECT_EQ(program.lead_in_first, 200);
  EXPECT_EQ(program.lead_in_last, 999);
  EXPECT_EQ(program.data_first, 1000);
  EXPECT_EQ(program.data_last, 1000 + 12 * 120 - 1);
  EXPECT_EQ(program.speed, 0.975);
  EXPECT_EQ(program.parity, format::ParitySense::kOdd);
  EXPECT_EQ(program.end, format::BlockEnd::kCutOff);
  ASSERT_EQ(program.bytes.size(), 12u);
  EXPECT_EQ(program.bytes[6].status, format::ByteStatus::kLost);
  EXPECT_EQ(program.bytes[7].status, format::ByteStatus::kOk);
  ASSERT_EQ(program.breaks.size(), 1u);
  EXPECT_EQ(program.breaks[0].first_step, format::StepOfIndex(6));
}

}  // namespace
}  // namespace taperix::robust_decoder
