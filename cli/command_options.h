// The options several commands share, each group declared once: the channel, the output form
// (--listing, --text, --ascii, --json), the token tables and the number of jobs, with their
// checks and the start every command over files makes (help, operands, tables).
//
// A command makes a CommandOptions with its help, declares the groups it takes and its own
// options (on line()) in the order its help lists them, and calls Start; after that it reads the
// parsed result from shared(), operands() and tokens(). Checks run in one order for every
// command: the command's own, then the channel, --raw, --jobs, --tables, and --json against
// --listing and --text.
#ifndef TAPERIX_CLI_COMMAND_OPTIONS_H_
#define TAPERIX_CLI_COMMAND_OPTIONS_H_

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "audio/channel_choice.h"
#include "audio/stream_source.h"
#include "cli/batch_runner.h"
#include "cli/command_line.h"
#include "tokens/token_table.h"

namespace taperix::cli {

// What a command prints of each program. With neither --listing nor --text, both.
struct OutputForm {
  bool listing = false;
  bool text = false;
  bool ascii = false;  // the program text in 7-bit ASCII (Ascii.csv)
  bool json = false;

  bool ShowsListing() const { return listing || !text; }
  bool ShowsText() const { return text || !listing; }
};

// The shared groups as parsed; a group the command does not take keeps its default.
struct SharedOptions {
  audio::ChannelChoice channel = audio::ChannelChoice::Auto();
  OutputForm form;
  std::optional<std::filesystem::path> tables;  // none: the default folder
  int jobs = 0;                                 // 0: the number of cores
  std::optional<audio::RawFormat> raw;          // --raw: the input is raw samples of this format
};

// What one command's help says of the output form's options; the options and their rules are
// the same for every command, what they print is the command's own.
struct OutputFormHelp {
  std::string_view listing;
  std::string_view text;
  std::string_view ascii;
  std::string_view json;
};

class CommandOptions {
 public:
  // help is kept by reference: it must outlive this (the commands pass their constants).
  explicit CommandOptions(const CommandHelp& help) : help_(help) {}
  CommandOptions(const CommandOptions&) = delete;
  CommandOptions& operator=(const CommandOptions&) = delete;

  // For the command's own options, declared between the groups where its help lists them.
  CommandLine& line() { return line_; }

  // --channel C. where: what the channel carries the signal in ("" or " in every recording").
  void AddChannel(std::string_view where);
  // --listing, --text, --ascii and --json, in that order.
  void AddOutputForm(const OutputFormHelp& help);
  // --tables DIR.
  void AddTables();
  // --raw RATE,ENCODING,CHANNELS: the recordings (standard input among them) are raw samples.
  void AddRawInput();
  // --jobs N. verb: what is done to each file ("scan up to N files at once").
  void AddJobs(std::string_view verb);

  // The start of a command over files: Read, then own_checks (the command's own options), then
  // CheckGroups, then at least one operand (else UsageError "no FILE given", with operand_name
  // for FILE), then the token tables when the command takes --tables. Returns the exit status
  // when the command ends here: kExitOk after its help, kExitFailure when the tables could not
  // be loaded (the reason written on standard error).
  std::optional<int> Start(std::span<const std::string_view> args, std::string_view operand_name,
                           const std::function<void()>& own_checks = {});

  // The steps of Start, for a command that checks its operands its own way. Read parses args;
  // with --help it writes the command's help and returns false: help wins over every check.
  bool Read(std::span<const std::string_view> args);
  // The groups' values into shared(); throws UsageError for a value they refuse.
  void CheckGroups();

  // The tables from --tables or the default folder; std::nullopt after writing why not.
  std::optional<tokens::TokenTables> LoadTables() const;

  const SharedOptions& shared() const { return shared_; }
  const std::vector<std::string>& operands() const { return line_.operands(); }
  // The tables Start loaded.
  const tokens::TokenTables& tokens() const { return *tokens_; }

  // How RunBatch runs the command over its operands: --jobs, and each file's output headed when
  // there are several and the output is not JSON.
  BatchOptions Batch(std::string_view progress_verb) const;

 private:
  const CommandHelp& help_;
  CommandLine line_;
  SharedOptions shared_;
  bool takes_channel_ = false;
  bool takes_form_ = false;
  bool takes_tables_ = false;
  bool takes_jobs_ = false;
  bool takes_raw_ = false;
  std::string channel_;
  std::string tables_;
  std::string jobs_;
  std::string raw_;
  std::optional<tokens::TokenTables> tokens_;
};

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_COMMAND_OPTIONS_H_
