#include "tests/support/rendered_program.h"

#include "decoder/step_table.h"
#include "tokens/ascii_program_text.h"
#include "tokens/program_text.h"
#include "tokens/program_tokenizer.h"

namespace taperix::testing {

namespace {

StepTable ProgramSteps(std::span<const std::uint8_t> codes) {
  StepTable steps;
  steps[0] = {1, kCodeTable};
  std::uint8_t table = kCodeTable;
  int step = 1;
  for (const std::uint8_t code : codes) {
    if (code == format::kAlphaSwitchCode) table ^= 1u;
    steps[step++] = {code, table};
  }
  if (step <= StepTable::kLastStep) steps[step] = {kProgramEndCode, table};
  return steps;
}

}  // namespace

std::string RenderProgram(std::span<const std::uint8_t> codes, const TokenTables& tokens) {
  return BuildProgramText(ProgramSteps(codes).From(0), tokens).value();
}

std::string RenderAsciiProgram(std::span<const std::uint8_t> codes, const TokenTables& tokens) {
  return BuildAsciiProgramText(ProgramSteps(codes).From(0), tokens).value();
}

}  // namespace taperix::testing
