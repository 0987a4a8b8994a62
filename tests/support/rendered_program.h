// The program text the decoder builds for a list of codes, for tests that go from codes to text
// and back.
#ifndef TAPERIX_TESTS_SUPPORT_RENDERED_PROGRAM_H_
#define TAPERIX_TESTS_SUPPORT_RENDERED_PROGRAM_H_

#include <cstdint>
#include <span>
#include <string>

#include "tokens/token_table.h"

namespace taperix::testing {

// The table switches as the decoder switches it, step 0 is not 0, and the end code follows the
// last step.
std::string RenderProgram(std::span<const std::uint8_t> codes, const tokens::TokenTables& tokens);

// The same in the ASCII spellings (BuildAsciiProgramText).
std::string RenderAsciiProgram(std::span<const std::uint8_t> codes, const tokens::TokenTables& tokens);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_RENDERED_PROGRAM_H_
