/*
 * Declares the option groups that commands share and turns their text into typed settings. Each
 * Add call binds options to members and notes that the group is taken. Read parses the arguments
 * into those members, CheckGroups converts them into shared_, and Start runs both in order before
 * it loads the token tables. Until CheckGroups has run, shared_ holds defaults for everything but
 * the output form, which parsing fills directly.
 */
#include "cli/command_options.h"

#include "cli/console.h"
#include "cli/exit_status.h"
#include "cli/token_tables.h"

namespace taperix::cli {

void CommandOptions::AddChannel(std::string_view where) {
  takes_channel_ = true;
  line_.AddValue("--channel", "C", channel_,
                 "the channel carrying the signal" + std::string(where) +
                     ": auto (default: the one with the most energy in the tones' band), left, "
                     "right, mix, or a number from 1");
}

void CommandOptions::AddOutputForm(const OutputFormHelp& help) {
  takes_form_ = true;
  OutputForm& form = shared_.form;
  line_.AddFlag("--listing", form.listing, std::string(help.listing));
  line_.AddFlag("--text", form.text, std::string(help.text));
  line_.AddFlag("--ascii", form.ascii, std::string(help.ascii));
  line_.AddFlag("--json", form.json, std::string(help.json));
}

void CommandOptions::AddTables() {
  takes_tables_ = true;
  line_.AddValue("--tables", "DIR", tables_,
                 "read the token tables code.csv, Alpha.csv and Ascii.csv from DIR (default: "
                 "Daten below the current directory, else the installed tables)");
}

void CommandOptions::AddRawInput() {
  takes_raw_ = true;
  line_.AddValue("--raw", "RATE,ENCODING,CHANNELS", raw_,
                 "read raw little-endian samples without a header instead of a recording file "
                 "(as parec or arecord -t raw write them), e.g. 44100,s16,2: RATE 8000 to 192000 "
                 "Hz; ENCODING u8 (unsigned 8-bit), s16, s24 or s32 (signed integers of 16, 24 "
                 "or 32 bits) or f32 (32-bit float); CHANNELS 1 to 64, interleaved");
}

void CommandOptions::AddJobs(std::string_view verb) {
  takes_jobs_ = true;
  line_.AddValue("--jobs", "N", jobs_,
                 std::string(verb) +
                     " up to N files at once (default: the number of cores); the output is the "
                     "same as with --jobs 1, each file whole and in order");
}

bool CommandOptions::Read(std::span<const std::string_view> args) {
  line_.Parse(args);
  if (line_.help()) {
    WriteOut(line_.Help(help_));
    return false;
  }
  return true;
}

void CommandOptions::CheckGroups() {
  // Given is asked only for a group that was declared, since CLI11's count throws for an option
  // name it does not know.
  if (takes_channel_ && line_.Given("--channel")) {
    const auto choice = audio::ParseChannelChoice(channel_);
    if (!choice) {
      throw UsageError("--channel expects auto, left, right, mix or a channel number, not '" +
                       channel_ + "'");
    }
    shared_.channel = *choice;
  }
  if (takes_raw_ && line_.Given("--raw")) {
    const audio::RawFormatParse parse = audio::ParseRawFormat(raw_);
    if (!parse.error.empty()) throw UsageError("--raw " + parse.error);
    shared_.raw = parse.format;
  }
  if (takes_jobs_ && line_.Given("--jobs")) {
    // The range check keeps the value within 1 to 256, so the cast loses nothing. A written 0 is
    // refused; the default 0 in shared_ remains when the option is absent.
    shared_.jobs = static_cast<int>(ParseInteger("--jobs", jobs_, 1, 256));
  }
  if (takes_tables_ && line_.Given("--tables")) {
    if (tables_.empty()) throw UsageError("--tables needs a folder");
    shared_.tables = std::filesystem::path(tables_);
  }
  if (takes_form_ && shared_.form.json && (shared_.form.listing || shared_.form.text)) {
    throw UsageError("--json cannot be combined with --listing or --text");
  }
}

std::optional<int> CommandOptions::Start(std::span<const std::string_view> args,
                                         std::string_view operand_name,
                                         const std::function<void()>& own_checks) {
  if (!Read(args)) return kExitOk;
  // Calling an empty std::function throws, and the default argument is an empty one.
  if (own_checks) own_checks();
  CheckGroups();
  if (operands().empty()) throw UsageError("no " + std::string(operand_name) + " given");
  if (takes_tables_) {
    // Loaded last, so a wrong command line is reported before any table is read.
    tokens_ = LoadTables();
    if (!tokens_) return kExitFailure;
  }
  return std::nullopt;
}

std::optional<tokens::TokenTables> CommandOptions::LoadTables() const {
  // The qualifier is needed: a plain LoadTables would find this member, which takes no argument.
  return cli::LoadTables(shared_.tables);
}

BatchOptions CommandOptions::Batch(std::string_view progress_verb) const {
  return {.jobs = shared_.jobs,
          .headed = operands().size() > 1 && !shared_.form.json,
          .progress_verb = progress_verb};
}

}  // namespace taperix::cli
