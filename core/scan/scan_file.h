// The tape scan of a whole recording for both front ends: reads any recording through audio/,
// runs the robust decoder (robust_decoder/) over the chosen channel and shows each program it finds through
// the one presentation of decoded programs (tokens/program_presentation.h).
//
// Output contract
// - format and channel describe the recording and the channel that was decoded.
// - programs are in the order of the recording; positions are frame numbers of the original
//   file (one frame holds one sample per channel), and the same positions in seconds.
// - Each program's listing starts with a header line, then one line per byte in the Analyse
//   command's format with two more columns: the byte's start time in seconds and, when the byte
//   is not ok, its status word (PresentProgram with its time and status columns).
// - tokens[k] belongs to program.bytes[k]: empty for the leading steps (-7 to 0), the token
//   text (UTF-8) of the byte's table from step 1 on, as the Analyse command shows them.
// - text is the program text built by the same rules as the Analyse command's; std::nullopt when
//   the byte at step 0 is 0 or missing.
// - Memory does not grow with the length of the recording, only with the bytes of its programs;
//   ScanSourceInto and ScanFileInto hand each program over as soon as it is complete and keep
//   none, so that there it does not grow with the number of programs either.
#ifndef TAPERIX_SCAN_SCAN_FILE_H_
#define TAPERIX_SCAN_SCAN_FILE_H_

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/audio_format.h"
#include "audio/channel_choice.h"
#include "audio/channel_selector.h"
#include "audio/frame_source.h"
#include "format/decoded_program.h"
#include "tokens/file_name.h"
#include "tokens/token_table.h"

namespace taperix::scan {

struct ScannedProgram {
  format::DecodedProgram program;
  double sample_rate = 0;    // of the recording: frames per second of the positions
  double start_seconds = 0;  // first sample of the lead-in
  double end_seconds = 0;    // last sample of the data
  int not_ok = 0;            // bytes whose status is not ok
  // The rest as PresentProgram shows the program.
  std::vector<std::string> tokens;
  std::vector<std::string> listing;
  std::optional<std::string> text;
  std::vector<std::string> leading_description;
  tokens::FileLabel file_label;
};

struct ScanFileResult {
  audio::AudioFormat format;
  audio::ChosenChannel channel;
  bool truncated = false;  // the file ended before its header said; what was there was scanned
  bool cancelled = false;  // the cancel flag was raised; programs holds those found until then
  std::vector<ScannedProgram> programs;
};

// Called now and then with the share of the recording read so far, 0..1.
using ScanProgress = std::function<void(double)>;

// Called with each program as soon as it is complete, in the order of the recording.
using ProgramSink = std::function<void(ScannedProgram)>;

// Scans source from where it stands (ChooseChannel rewinds it for `auto`) and hands each program
// to take instead of keeping it: the result's programs stay empty. Throws audio::AudioError when
// it cannot be read, possibly after some programs were handed over. cancel, when given, is
// checked between blocks.
ScanFileResult ScanSourceInto(audio::FrameSource& source, const audio::ChannelChoice& choice,
                              const tokens::TokenTables& tokens, const ProgramSink& take,
                              const ScanProgress& progress = {},
                              const std::atomic<bool>* cancel = nullptr);

// The same for the recording in file_name, opened through libsndfile.
ScanFileResult ScanFileInto(const std::filesystem::path& file_name,
                            const audio::ChannelChoice& choice, const tokens::TokenTables& tokens,
                            const ProgramSink& take, const ScanProgress& progress = {},
                            const std::atomic<bool>* cancel = nullptr);

// Scans source from where it stands (ChooseChannel rewinds it for `auto`). Throws
// audio::AudioError when it cannot be read. cancel, when given, is checked between blocks.
ScanFileResult ScanSource(audio::FrameSource& source, const audio::ChannelChoice& choice,
                          const tokens::TokenTables& tokens, const ScanProgress& progress = {},
                          const std::atomic<bool>* cancel = nullptr);

// Scans the recording in file_name, opened through libsndfile. Throws audio::AudioError (naming the
// file) when it cannot be read. cancel, when given, is checked between blocks.
ScanFileResult ScanFile(const std::filesystem::path& file_name, const audio::ChannelChoice& choice,
                        const tokens::TokenTables& tokens, const ScanProgress& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

// The same for a recording held in memory; name stands for it in messages.
ScanFileResult ScanFile(std::span<const std::uint8_t> bytes, std::string_view name,
                        const audio::ChannelChoice& choice, const tokens::TokenTables& tokens,
                        const ScanProgress& progress = {},
                        const std::atomic<bool>* cancel = nullptr);

// A decoded program with its token texts, listing, program text and leading-bytes description;
// sample_rate turns its positions into seconds.
ScannedProgram DescribeProgram(format::DecodedProgram program, double sample_rate,
                               const tokens::TokenTables& tokens);

// The program text of scanned in pure 7-bit ASCII (PresentAsciiText); std::nullopt where
// scanned.text is.
std::optional<std::string> AsciiTextOf(const ScannedProgram& scanned, const tokens::TokenTables& tokens);

}  // namespace taperix::scan

#endif  // TAPERIX_SCAN_SCAN_FILE_H_
