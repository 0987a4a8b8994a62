/*
 * Drives a scan over an audio source and turns each decoded program into what a user reads.
 * ScanSourceInto steps a SourceScan until it has no more to do or is cancelled, handing programs
 * to the caller's sink; ScanSource is the same run with a sink that collects them. DescribeProgram
 * builds listing, tokens, texts and times from the bytes of one program, then keeps the program
 * itself, from which AsciiTextOf can later rebuild the steps.
 */
#include "scan/scan_file.h"

#include <cstdio>

#include "decoder/step.h"
#include "scan/source_scan.h"
#include "tokens/ascii_program_text.h"
#include "tokens/leading_bytes.h"
#include "tokens/listing.h"
#include "tokens/program_text.h"
#include "tokens/token_text.h"

namespace taperix::scan {
namespace {

// The first program step (step 1) sits after the eight leading bytes.
constexpr std::size_t kFirstProgramIndex = kLeadingByteCount;

// One Step per tape byte in the same order, failed bytes included, so index 0 is step -7 and index
// 8 is step 1.
std::vector<Step> StepsOf(const tape::TapeProgram& program) {
  std::vector<Step> steps;
  steps.reserve(program.bytes.size());
  for (const tape::TapeByte& byte : program.bytes) {
    Step step;
    step.code = byte.code;
    step.table = byte.table;
    steps.push_back(step);
  }
  return steps;
}

}  // namespace

std::string FormatSeconds(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", seconds);
  return text;
}

std::string ListingLineWithTime(int step, std::uint8_t code, std::string_view token,
                                double seconds) {
  std::string line = FormatListingLine(step, code, token);
  // Tokens differ in width: pad them so that the columns after them stand one under the other,
  // under their headings.
  std::size_t columns = 0;
  // Counts characters, not bytes: UTF-8 continuation bytes look like 10xxxxxx and are skipped, so
  // a two-byte sign counts as one column.
  for (const char c : token) columns += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  // The test also guards the unsigned subtraction, which would wrap to a huge count for a token
  // wider than the column.
  if (columns < kScanTokenColumns) line.append(kScanTokenColumns - columns, ' ');
  char time[32];
  std::snprintf(time, sizeof time, "  %8.3f", seconds);
  line += time;
  return line;
}

ScannedProgram DescribeProgram(tape::TapeProgram program, double sample_rate,
                               const TokenTables& tokens) {
  ScannedProgram scanned;
  scanned.sample_rate = sample_rate;
  scanned.start_seconds = static_cast<double>(program.lead_in_first) / sample_rate;
  scanned.end_seconds = static_cast<double>(program.data_last) / sample_rate;

  // The heading makes listing one longer than tokens: the line for tokens[i] is listing[i + 1].
  scanned.listing.emplace_back(kScanListingHeader);
  for (const tape::TapeByte& byte : program.bytes) {
    // The leading steps before the program show no token, as in the Analyse command's listing.
    std::string token =
        byte.step > 0 ? TokenTextToUtf8(tokens[byte.code][byte.table].text) : std::string();
    std::string line = ListingLineWithTime(byte.step, byte.code, token,
                                           static_cast<double>(byte.first_sample) / sample_rate);
    if (byte.status != tape::ByteStatus::kOk) {
      ++scanned.not_ok;
      line += "  ";
      line += tape::ToString(byte.status);
    }
    scanned.listing.push_back(std::move(line));
    scanned.tokens.push_back(std::move(token));
  }

  const std::vector<Step> steps = StepsOf(program);
  const std::span<const Step> all(steps);
  // The text starts from index 7, the last leading byte (step 0). With fewer than eight steps that
  // subspan could start past the end, so text stays empty.
  if (steps.size() >= kFirstProgramIndex) {
    scanned.text = BuildProgramText(all.subspan(kFirstProgramIndex - 1), tokens);
  }
  std::optional<Step> first_step;
  // With exactly eight bytes there is no step 1, and first_step stays empty.
  if (steps.size() > kFirstProgramIndex) first_step = steps[kFirstProgramIndex];
  const LeadingBytes leading = LeadingBytesOf(all);
  scanned.leading_description = DescribeLeadingBytes(leading, first_step, tokens);
  if (steps.size() >= kFirstProgramIndex) scanned.file_label = ReadFileLabel(leading, tokens);
  // Moved last, because the loop and StepsOf above still read the program.
  scanned.program = std::move(program);
  return scanned;
}

std::optional<std::string> AsciiTextOf(const ScannedProgram& scanned, const TokenTables& tokens) {
  const std::vector<Step> steps = StepsOf(scanned.program);
  if (steps.size() < kFirstProgramIndex) return std::nullopt;
  return BuildAsciiProgramText(std::span<const Step>(steps).subspan(kFirstProgramIndex - 1),
                               tokens);
}

ScanFileResult ScanSourceInto(audio::FrameSource& file, const audio::ChannelChoice& choice,
                              const TokenTables& tokens, const ProgramSink& take,
                              const ScanProgress& progress, const std::atomic<bool>* cancel) {
  SourceScan scan(file, choice, tokens, take);
  bool cancelled = false;
  for (;;) {
    // Checked before each step, so a flag set early stops the scan before it reads anything.
    // Relaxed order is enough, as the flag guards no other data.
    if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
      cancelled = true;
      break;
    }
    if (!scan.Step()) break;
    if (progress) progress(scan.progress());
  }
  // Finish runs after a cancel too, so the caller still gets a result, marked as cancelled; only
  // an uncancelled scan reports 1.0.
  ScanFileResult result = scan.Finish();
  result.cancelled = cancelled;
  if (progress && !cancelled) progress(1.0);
  return result;
}

ScanFileResult ScanSource(audio::FrameSource& file, const audio::ChannelChoice& choice,
                          const TokenTables& tokens, const ScanProgress& progress,
                          const std::atomic<bool>* cancel) {
  std::vector<ScannedProgram> programs;
  // The sink refers to the local vector, which is moved into the result only once the scan has
  // returned.
  ScanFileResult result = ScanSourceInto(
      file, choice, tokens,
      [&programs](ScannedProgram scanned) { programs.push_back(std::move(scanned)); }, progress,
      cancel);
  result.programs = std::move(programs);
  return result;
}

}  // namespace taperix::scan
