#include "cli/info_command.h"

#include <string>

#include "cli/command_line.h"
#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/file_problem.h"
#include "cli/header_fields.h"
#include "wave/wave_header.h"

namespace taperix::cli {

const std::string_view kInfoHelp =
    "Usage: taperix-cli info FILE...\n"
    "\n"
    "Print the header fields of each recording as the reader takes them from the file,\n"
    "one 'Name: value' line each, in the order of the header record. Tags are shown in\n"
    "double quotes with any byte outside printable ASCII written as \\xNN. Status is 0\n"
    "when all fields were read and 2 when the header could not be read in full (the file\n"
    "is too short or unreadable); then the fields after the failure show as 0 or \"\".\n"
    "With several files, each block starts with a '==> FILE <==' line.\n"
    "\n"
    "Options:\n"
    "  --help    show this help and exit\n"
    "\n"
    "Exit status: 0 when every header was read in full, 2 otherwise.\n";

namespace {

std::string FormatHeader(const WaveHeader& header) {
  std::string text;
  for (const HeaderField& field : HeaderFields(header)) {
    text += field.name;
    text += ": ";
    text += field.is_tag ? VisibleTag(field.tag) : std::to_string(field.number);
    text += '\n';
  }
  return text;
}

}  // namespace

int RunInfo(std::span<const std::string_view> args) {
  CommandLine line;
  line.Parse(args);
  if (line.help()) {
    WriteOut(kInfoHelp);
    return kExitOk;
  }
  const auto& files = line.operands();
  if (files.empty()) throw UsageError("no FILE given");

  int exit_status = kExitOk;
  bool first_block = true;
  for (const std::string& file : files) {
    const WaveHeader header = ReadWaveHeader(std::filesystem::path(file));
    if (header.status == HeaderStatus::kNoFile) {
      PrintFileError(file, DescribeUnreadableRecording(file, header.status));
      exit_status = kExitFailure;
      continue;
    }
    std::string block;
    if (files.size() > 1) {
      if (!first_block) block += '\n';
      block += "==> " + std::string(file) + " <==\n";
    }
    block += FormatHeader(header);
    WriteOut(block);
    first_block = false;
    if (header.status != HeaderStatus::kOk) {
      PrintFileError(file, DescribeUnreadableRecording(file, header.status));
      exit_status = kExitFailure;
    }
  }
  return exit_status;
}

}  // namespace taperix::cli
