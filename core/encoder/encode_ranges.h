// The values the encoder's settings may take, and a setting given as text read against its
// range. The command-line tool's options and the page's fields both read through here, so that
// both take the same values and say the same of one they refuse.
#ifndef TAPERIX_ENCODER_ENCODE_RANGES_H_
#define TAPERIX_ENCODER_ENCODE_RANGES_H_

#include <optional>
#include <string>
#include <string_view>

namespace taperix::encoder {

struct NumberRange {
  double min = 0;
  double max = 0;
};

// Seconds of lead-in tone: long enough for any reader to lock on, short of an endless file.
inline constexpr NumberRange kLeadInSecondsRange{0.1, 600};
// The peak level out of 127, in 8-bit sample units from the mid level.
inline constexpr NumberRange kLevelRange{1, 127};
// Sample rates a recording is written at.
inline constexpr NumberRange kRecordingRateRange{8000, 192000};

// text as a number within range: a decimal number and nothing else, finite, from range.min to
// range.max; std::nullopt for anything else.
std::optional<double> ReadNumberIn(std::string_view text, NumberRange range);

// What is wrong with text that ReadNumberIn refused: "expects a number from 0.1 to 600, not '0'".
std::string NumberExpected(std::string_view text, NumberRange range);

}  // namespace taperix::encoder

#endif  // TAPERIX_ENCODER_ENCODE_RANGES_H_
