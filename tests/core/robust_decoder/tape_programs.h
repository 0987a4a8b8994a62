// Programs for the scan tests, and what the scan must report for them.
#ifndef TAPERIX_TESTS_TAPE_TAPE_PROGRAMS_H_
#define TAPERIX_TESTS_TAPE_TAPE_PROGRAMS_H_

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "format/decoded_program.h"
#include "synth/signal_synth.h"

namespace taperix::testing {

// Eight leading bytes, `length` random program bytes with escape codes among them (never 255
// followed by 0), then the end marker 255 0. Every seed gives other bytes.
std::vector<std::uint8_t> RandomProgram(std::uint32_t seed, int length = 120);

// The table each step should carry: the escape code 0x2B switches it before its own step.
std::vector<std::uint8_t> ExpectedTables(std::span<const std::uint8_t> bytes);

// Differences between what the scan reported for one program and what was recorded, one line
// each; empty when everything agrees. Positions may be off by at most `tolerance` samples.
std::vector<std::string> CompareProgram(const format::DecodedProgram& program,
                                        std::span<const std::uint8_t> bytes,
                                        const synth::SynthesizedSignal& places,
                                        format::ParitySense parity, double tolerance);

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_TAPE_TAPE_PROGRAMS_H_
