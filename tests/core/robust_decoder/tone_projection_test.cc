// The projection that reads a bit by where its tone levels lie between a 0's and a 1's: the means
// land on -+kMeanMargin, and it is made only for tones out of balance.
#include "robust_decoder/tone_projection.h"

#include <gtest/gtest.h>

#include <array>

namespace taperix::robust_decoder {
namespace {

// A frame whose start bit sounds as zero and whose stop bits as one (the data bits do not count).
void AddFrame(KnownBitSums& sums, ToneLevels zero, ToneLevels one) {
  std::array<ToneLevels, format::kFrameBits> frame;
  frame.fill({5, 5});
  frame[format::kStartBit] = zero;
  for (int k = format::kFirstStopBit; k < format::kFrameBits; ++k) {
    frame[static_cast<std::size_t>(k)] = one;
  }
  sums.Add(frame);
}

KnownBitSums Frames(int count, ToneLevels zero, ToneLevels one) {
  KnownBitSums sums;
  for (int f = 0; f < count; ++f) AddFrame(sums, zero, one);
  return sums;
}

TEST(ToneProjection, ReadsTheMeansAsHalfSureAndClampsBeyond) {
  // A room that leaves the high tone ringing through the 0s: a 0 holds more of it than of the low.
  const ToneLevels zero{0.9, 0.5};
  const ToneLevels one{1.8, 0.2};
  const auto projection = ProjectionOf(Frames(8, zero, one), 4);
  ASSERT_TRUE(projection.has_value());
  EXPECT_NEAR(projection->Margin(zero), -kMeanMargin, 1e-12);
  EXPECT_NEAR(projection->Margin(one), kMeanMargin, 1e-12);
  EXPECT_NEAR(projection->Margin({1.35, 0.35}), 0, 1e-12);
  EXPECT_EQ(projection->Margin({9, 0}), 1);
  EXPECT_EQ(projection->Margin({0, 9}), -1);
}

TEST(ToneProjection, IsMadeOnlyFromEnoughFramesThatTellZeroFromOne) {
  EXPECT_FALSE(ProjectionOf(Frames(3, {0.9, 0.5}, {1.8, 0.2}), 4).has_value());
  EXPECT_FALSE(ProjectionOf(Frames(8, {1, 1}, {1, 1}), 4).has_value());
}

TEST(ToneProjection, TellsTonesOutOfBalance) {
  struct Case {
    ToneLevels zero, one;
    bool out_of_balance;
  };
  for (const Case& c : {
           Case{{0.1, 1.0}, {1.0, 0.1}, false},  // hiss alone
           Case{{0.1, 1.0}, {1.3, 0.1}, false},  // 2.3 dB apart
           Case{{0.1, 0.5}, {1.0, 0.1}, true},   // the low tone 6 dB down
           Case{{0.5, 1.0}, {1.0, 0.1}, true},   // the high tone ringing through the 0s
       }) {
    SCOPED_TRACE(::testing::Message() << c.zero.high << " " << c.zero.low << " " << c.one.high);
    EXPECT_EQ(OutOfBalance(Frames(8, c.zero, c.one)), c.out_of_balance);
  }
  // What is left of the high tone in the 0s twice that of the low tone in the 1s, but wandering
  // from frame to frame: over a few frames hiss could do that, over many it does not.
  auto wandering = [](int count) {
    KnownBitSums sums;
    for (int f = 0; f < count; ++f) AddFrame(sums, {f % 2 == 0 ? 0.1 : 0.9, 1.0}, {1.0, 0.25});
    return sums;
  };
  EXPECT_FALSE(OutOfBalance(wandering(4)));
  EXPECT_TRUE(OutOfBalance(wandering(400)));
  // Fading weighs every sum alike, so balance is unchanged.
  KnownBitSums faded = Frames(8, {0.1, 0.5}, {1.0, 0.1});
  faded.Fade(0.5);
  EXPECT_TRUE(OutOfBalance(faded));
  EXPECT_FALSE(OutOfBalance(Frames(8, {0.1, 0.5}, {1.0, 0.1}) - Frames(8, {0.1, 0.5}, {1, 0.1})));
}

}  // namespace
}  // namespace taperix::robust_decoder
