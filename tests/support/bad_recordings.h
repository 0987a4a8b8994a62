// Recordings that users may find on old tapes and on the internet, broken in every way the
// program must survive, with what each one must give. The core table test and the command-line
// table test both go through this one table.
#ifndef TAPERIX_TESTS_SUPPORT_BAD_RECORDINGS_H_
#define TAPERIX_TESTS_SUPPORT_BAD_RECORDINGS_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/temp_dir.h"
#include "wave/wave_header.h"

namespace taperix::testing {

// What the Analyse command makes of a recording (run whatever the format check says, as the
// decoder must survive any header).
enum class Decoding {
  kFileNotFound,   // no such file: only the listing's header line
  kNoProgram,      // the lead-in walk reaches the end of the data: only the header line
  kProgram,        // decodes exactly the program the recording holds
  kRunsOffTheEnd,  // starts with the program, then reads past the file's end up to step 1023
  kAnything,       // garbage in: any well-formed listing
};

struct BadRecording {
  std::string name;
  // Writes the file (or makes the folder, or nothing) below dir and returns its name.
  std::function<std::filesystem::path(const TempDir& dir)> make;
  wave::HeaderStatus header_status;
  // The format check's message for a header read in full; std::nullopt: accepted.
  std::optional<std::string_view> rejected;
  Decoding decoding;
  // For kProgram and kRunsOffTheEnd: the bytes the recording holds.
  std::vector<std::uint8_t> program{};
  // For a header that cannot be read: what taperix-cli says about the file.
  std::string_view cli_problem{};
};

inline void PrintTo(const BadRecording& recording, std::ostream* os) { *os << recording.name; }

// The program every readable recording of the table holds: eight leading bytes, text in both
// tables, the end marker.
std::vector<std::uint8_t> TableProgram();

std::vector<BadRecording> BadRecordings();

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_SUPPORT_BAD_RECORDINGS_H_
