// What analysing a recording of known bytes must show, worked out from the bytes alone, so that
// the decoder, the command-line tool and the window are all held to one expectation.
#ifndef TAPERIX_TESTS_SUPPORT_GOLDEN_H_
#define TAPERIX_TESTS_SUPPORT_GOLDEN_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "faithful_decoder/step_table.h"
#include "tokens/token_table.h"

namespace taperix::testing {

// Token tables with a text of their own for every code, so that a wrong byte or a wrong table
// shows in the text: table 0 gives "T" and the code in two upper-case hex digits ("T2B"), table 1
// gives the letters A..Z for 41..5A and "a" with the code otherwise. Line breaks follow 0D in
// table 0 and 0A in table 1; code FE has an empty text in both tables; 5B in table 1 is "Ä".
tokens::TokenTables MakeGoldenTokens();

struct GoldenDecoding {
  // The header line and one line per decoded step, as the code listing shows them.
  std::vector<std::string> listing;
  // The decoded steps from -7 on, each with the table in force for it.
  std::vector<faithful_decoder::Step> steps;
  int last_step = -8;
  // The program text, or std::nullopt when the byte at step 0 is 0.
  std::optional<std::string> program_text;
};

// The expected result of analysing a clean recording of bytes, the first of them step -7: the
// escape byte 43 switches tables, decoding ends at a 255 followed by 0 from step 9 on or after
// step 1023. bytes must reach that far; throws std::invalid_argument otherwise.
GoldenDecoding ExpectedDecoding(std::span<const std::uint8_t> bytes, const tokens::TokenTables& tokens);

// The absolute position of the first sample, from data_start on, at least level away from 128,
// as long as it is not the last sample; -1 otherwise. samples are the recording's sample bytes.
std::int32_t ExpectedTriggerStart(std::span<const std::uint8_t> samples, std::uint32_t data_start,
                                  int level);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_GOLDEN_H_
