/*
 * Makes programs from a seed and checks what a scan reports against what was recorded.
 * RandomProgram builds the bytes and keeps the end marker out of the program text before its end.
 * CompareProgram takes those bytes and the synthesizer's places, gets the tables from
 * ExpectedTables, and gathers the differences as text instead of failing a test itself.
 */
#include "tests/core/robust_decoder/tape_programs.h"

#include <cmath>
#include <cstdlib>
#include <random>

namespace taperix::testing {

std::vector<std::uint8_t> RandomProgram(std::uint32_t seed, int length) {
  std::mt19937 random(seed);
  std::vector<std::uint8_t> bytes;
  for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(random()));
  bytes[7] |= 1;  // step 0 is not 0, so that a program text follows
  for (int i = 0; i < length; ++i) {
    // Each pass draws two numbers, the byte and then the chance of an escape code, so adding or
    // dropping a draw changes the program that a seed gives.
    auto byte = static_cast<std::uint8_t>(random());
    if (random() % 16 == 0) byte = 0x2B;
    // A 255 0 here would read as an end marker inside the text. bytes.back() also covers step 0,
    // which may itself be 255.
    if (byte == 0 && bytes.back() == 255) byte = 1;
    bytes.push_back(byte);
  }
  bytes.push_back(255);
  bytes.push_back(0);
  return bytes;
}

std::vector<std::uint8_t> ExpectedTables(std::span<const std::uint8_t> bytes) {
  std::vector<std::uint8_t> tables;
  std::uint8_t table = 0;
  for (std::uint8_t byte : bytes) {
    // Switching before the push gives the escape code the new table: 0x10 0x2B 0x20 0x2B yields 0
    // 1 1 0.
    if (byte == 0x2B) table = 1 - table;
    tables.push_back(table);
  }
  return tables;
}

std::vector<std::string> CompareProgram(const format::DecodedProgram& program,
                                        std::span<const std::uint8_t> bytes,
                                        const synth::SynthesizedSignal& places,
                                        format::ParitySense parity, double tolerance) {
  std::vector<std::string> problems;
  auto off = [&](std::int64_t got, std::int64_t want) {
    return std::abs(static_cast<double>(got - want)) > tolerance;
  };
  if (program.bytes.size() != bytes.size()) {
    problems.push_back("bytes: " + std::to_string(program.bytes.size()) + " instead of " +
                       std::to_string(bytes.size()));
  }
  if (program.end != format::BlockEnd::kEnded) problems.push_back("block not ended");
  const auto want_parity =
      parity == format::ParitySense::kEven ? format::ParitySense::kEven : format::ParitySense::kOdd;
  if (program.parity != want_parity) problems.push_back("parity sense");
  if (off(program.lead_in_last, places.lead_in_last)) {
    problems.push_back("lead-in last " + std::to_string(program.lead_in_last) + " instead of " +
                       std::to_string(places.lead_in_last));
  }
  const auto tables = ExpectedTables(bytes);
  // Bytes are paired by index, index 0 being step -7, so a byte dropped early can make the later
  // ones differ as well. The shorter length keeps the indexing in range when the counts disagree.
  for (std::size_t i = 0; i < std::min(bytes.size(), program.bytes.size()); ++i) {
    const format::DecodedByte& got = program.bytes[i];
    const std::string where = "step " + std::to_string(static_cast<int>(i) - 7) + ": ";
    if (got.step != static_cast<int>(i) - 7) problems.push_back(where + "step number");
    if (got.code != bytes[i]) {
      problems.push_back(where + "code " + std::to_string(got.code) + " instead of " +
                         std::to_string(bytes[i]));
    }
    if (got.table != tables[i]) problems.push_back(where + "table");
    // A right code still counts as a problem when its status is not kOk.
    if (got.status != format::ByteStatus::kOk) {
      problems.push_back(where + "status " + std::string(format::ToString(got.status)) +
                         " confidence " + std::to_string(got.confidence));
    }
    if (off(got.first_sample, places.frames[i].first_sample) ||
        off(got.last_sample, places.frames[i].last_sample)) {
      problems.push_back(where + "at " + std::to_string(got.first_sample) + ".." +
                         std::to_string(got.last_sample) + " instead of " +
                         std::to_string(places.frames[i].first_sample) + ".." +
                         std::to_string(places.frames[i].last_sample));
    }
  }
  return problems;
}

}  // namespace taperix::testing
