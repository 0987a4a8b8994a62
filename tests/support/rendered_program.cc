/*
 * Turns a list of codes into program text through the text builders under tokens. ProgramSteps
 * lays the codes out as decoded steps from step 1 on, and both render functions pass those steps
 * to a builder and unwrap its result.
 */
#include "tests/support/rendered_program.h"

#include <vector>

#include "format/decoded_program.h"
#include "tokens/ascii_program_text.h"
#include "tokens/program_text.h"
#include "tokens/program_tokenizer.h"

namespace taperix::testing {

namespace {

// Steps from 0 on.
std::vector<format::DecodedByte> ProgramSteps(std::span<const std::uint8_t> codes) {
  std::vector<format::DecodedByte> steps = {{.step = 0, .code = 1, .table = format::kCodeTable}};
  std::uint8_t table = format::kCodeTable;
  int step = 1;
  for (const std::uint8_t code : codes) {
    // Flipped before the step is stored, so the switch code itself carries the new table.
    if (code == format::kAlphaSwitchCode) table ^= 1u;
    steps.push_back({.step = step++, .code = code, .table = table});
  }
  // A list that already fills kLastStep leaves no step for the end code.
  if (step <= format::kLastStep)
    steps.push_back({.step = step, .code = format::kProgramEndCode, .table = table});
  return steps;
}

}  // namespace

std::string RenderProgram(std::span<const std::uint8_t> codes, const tokens::TokenTables& tokens) {
  return tokens::BuildProgramText(ProgramSteps(codes), tokens).value();
}

std::string RenderAsciiProgram(std::span<const std::uint8_t> codes, const tokens::TokenTables& tokens) {
  return tokens::BuildAsciiProgramText(ProgramSteps(codes), tokens).value();
}

}  // namespace taperix::testing
