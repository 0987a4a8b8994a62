/*
 * Sets up the scratch folder in which the command line tests run. The constructor writes the
 * golden token tables below Daten, and Record puts synthesized recordings beside that folder.
 * tokens_ keeps the same tables in memory, so tests can work out expected texts from what the
 * program reads.
 */
#include "tests/cli/cli_fixture.h"

#include <fstream>
#include <stdexcept>

#include "tests/support/golden.h"

namespace taperix::testing {

void WriteTokenFile(const std::filesystem::path& file, const tokens::TokenTables& tokens,
                    std::uint8_t table) {
  std::string text;
  for (int code = 0; code < tokens::kTokenCodes; ++code) {
    const tokens::TokenEntry& entry = tokens[code][table];
    std::string quoted;
    // A quote inside the text is doubled, so a"b is stored as "a""b".
    for (char c : entry.text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    text += std::to_string(code) + "," + (entry.new_line ? "x" : "-") + ",\"" + quoted + "\"\r\n";
  }
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

void WriteTokenTables(const std::filesystem::path& folder, const tokens::TokenTables& tokens) {
  WriteTokenFile(folder / "code.csv", tokens, format::kCodeTable);
  WriteTokenFile(folder / "Alpha.csv", tokens, format::kAlphaTable);
}

// The 0x77 is step 0, so body starts at step 1. An empty body gives ten bytes.
std::vector<std::uint8_t> MakeProgram(std::initializer_list<std::uint8_t> body) {
  std::vector<std::uint8_t> bytes = {0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77};
  for (std::uint8_t byte : body) bytes.push_back(byte);
  bytes.push_back(255);
  bytes.push_back(0);
  return bytes;
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

std::string Hex(std::string_view text) {
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  for (char c : text) {
    // Without the cast a char above 127 could be negative and index outside kDigits.
    const auto byte = static_cast<unsigned char>(c);
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

CliTest::CliTest() : tokens_(MakeGoldenTokens()) { WriteTokenTables(dir_ / "Daten", tokens_); }

std::string CliTest::Record(const std::string& name, std::span<const std::uint8_t> bytes,
                            const synth::SynthOptions& options) {
  synth::WriteRecording(dir_ / name, bytes, options);
  return name;
}

}  // namespace taperix::testing
