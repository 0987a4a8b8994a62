// Fuzzes the whole Analyse command on arbitrary recordings read from memory, header included: the
// code listing must be well-formed and consistent with the steps, every text must come from the
// token tables. On a share of the inputs the recording is read once more sample by sample, which
// must give the same result within a number of reads bounded by the recording's real length,
// whatever its header claims; on a smaller share the same bytes are analysed from a file too,
// which must give the same result and close the sample file again.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

#include "analysis/analysis.h"
#include "format/block.h"
#include "fuzz/fuzz_support.h"
#include "tests/support/counting_reader.h"
#include "tokens/listing.h"
#include "tokens/token_text.h"
#include "wave/memory_sample_reader.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

namespace taperix::fuzz {
namespace {

using testing::DecodingReadBound;
using testing::LeadInReadBound;

constexpr std::int32_t kTriggerLevel = 30;

// The recording in memory, read sample by sample and counting the reads. A decoding reads a
// sample a million times and more; without coverage tracing and address checks in this one
// small function (it checks the position itself) the target runs faster, and loses nothing: the
// branches worth covering are the decoder's, not the reader's.
class CountingMemoryReader final : public wave::SampleReader {
 public:
  explicit CountingMemoryReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  __attribute__((no_sanitize("coverage", "address"))) std::uint16_t ReadSample(
      std::uint32_t position) override {
    ++reads_;
    return position < bytes_.size() ? bytes_[position] : wave::kMidLevel;
  }
  std::uint64_t Length() const override { return bytes_.size(); }
  std::uint64_t reads() const { return reads_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::uint64_t reads_ = 0;
};
constexpr int kMaxStepLines = 1031;

// The texts the listing may show: each table entry as the listing shows it. The tables are the
// same for the whole run, so each entry is converted once, not once per listed step.
using ShownTexts = std::array<std::array<std::string, tokens::kTokenTables>, tokens::kTokenCodes>;

const ShownTexts& ShippedShownTexts() {
  static const ShownTexts shown = [] {
    const tokens::TokenTables& tokens = ShippedTables();
    ShownTexts texts;
    for (int code = 0; code < tokens::kTokenCodes; ++code) {
      for (int table = 0; table < tokens::kTokenTables; ++table) {
        texts[code][table] = tokens::TokenTextToUtf8(tokens[code][table].text);
      }
    }
    return texts;
  }();
  return shown;
}

// The step number field of each line as "%3d : " writes it, formatted once for the whole run
// and independently of the listing's own formatting.
using StepHeads = std::array<std::string, kMaxStepLines>;

const StepHeads& StepNumberHeads() {
  static const StepHeads heads = [] {
    StepHeads all;
    for (int line = 1; line <= kMaxStepLines; ++line) {
      char number[16];
      std::snprintf(number, sizeof number, "%3d : ", line - 8);
      all[static_cast<std::size_t>(line - 1)] = number;
    }
    return all;
  }();
  return heads;
}

int BinaryValue(std::string_view digits) {
  int value = 0;
  for (const char c : digits) {
    Check(c == '0' || c == '1', "binary field holds something else", digits);
    value = value * 2 + (c - '0');
  }
  return value;
}

int HexValue(std::string_view field) {
  // Three characters: blanks on the left, then upper-case hexadecimal digits without leading 0s.
  const std::size_t digits_at = field.find_first_not_of(' ');
  Check(digits_at != std::string_view::npos && digits_at >= 1, "hex field empty or too wide",
        field);
  const std::string_view digits = field.substr(digits_at);
  Check(digits.size() == 1 || digits[0] != '0', "hex field with a leading zero", field);
  int value = 0;
  for (const char c : digits) {
    if (c >= '0' && c <= '9') {
      value = value * 16 + (c - '0');
    } else if (c >= 'A' && c <= 'F') {
      value = value * 16 + (c - 'A' + 10);
    } else {
      Fail("hex field holds something else", field);
    }
  }
  return value;
}

// The binary and hexadecimal fields of each byte as "%s %3X " writes them, bit 7 first, built
// once for the whole run.
using CodeFields = std::array<std::string, tokens::kTokenCodes>;

const CodeFields& CodeFieldsOfBytes() {
  static const CodeFields fields = [] {
    CodeFields all;
    for (int code = 0; code < tokens::kTokenCodes; ++code) {
      char bits[9] = {};
      for (int bit = 0; bit < 8; ++bit) bits[bit] = (code >> (7 - bit)) & 1 ? '1' : '0';
      char field[16];
      std::snprintf(field, sizeof field, "%s %3X ", bits, static_cast<unsigned>(code));
      all[static_cast<std::size_t>(code)] = field;
    }
    return all;
  }();
  return fields;
}

// The byte a line's code fields show, which must be the stored one. Most lines match the fields
// built for the stored byte as a whole; any other line is read field by field, so that the
// failure names what is wrong.
void CheckCodeFields(std::string_view fields, const faithful_decoder::Step& entry, std::string_view text) {
  if (entry.code < tokens::kTokenCodes && fields == CodeFieldsOfBytes()[entry.code]) return;
  Check(fields[8] == ' ' && fields[12] == ' ', "field separators", text);
  const int code = BinaryValue(fields.substr(0, 8));
  Check(HexValue(fields.substr(9, 3)) == code, "hex value differs from the binary", text);
  Check(entry.code == code, "stored code differs from the listing", text);
  Fail("code fields not laid out as the byte's", text);
}

void CheckListing(const analysis::AnalyseResult& result, const faithful_decoder::AnalyseState& state) {
  Check(!result.listing.empty() && result.listing[0] == tokens::kListingHeader,
        "listing does not start with its header line");
  const int step_lines = static_cast<int>(result.listing.size()) - 1;
  Check(step_lines <= kMaxStepLines, "more than 1031 step lines");
  if (!result.lead_in_found) {
    Check(step_lines == 0, "steps listed without a lead-in");
    return;
  }
  // Decoding never stops before step 9.
  Check(step_lines >= 17, "decoding stopped before step 9");
  Check(result.last_step == step_lines - 8, "last_step does not match the listing");
  Check(result.program && result.program->bytes.size() == static_cast<std::size_t>(step_lines),
        "the decoded program does not hold the listed steps");

  const ShownTexts& shown = ShippedShownTexts();
  const StepHeads& heads = StepNumberHeads();
  std::uint8_t table = format::kCodeTable;
  int previous = -1;
  for (int line = 1; line <= step_lines; ++line) {
    const int step = line - 8;
    const std::string& text = result.listing[static_cast<std::size_t>(line)];
    const std::string_view head = heads[static_cast<std::size_t>(line - 1)];
    Check(text.starts_with(head), "step number field", text);
    Check(text.size() >= head.size() + 13, "listing line too short", text);
    const std::string_view rest = std::string_view(text).substr(head.size());
    const faithful_decoder::Step& entry = state.steps[step];
    const format::DecodedByte& byte = result.program->bytes[static_cast<std::size_t>(line - 1)];
    Check(byte.step == step && byte.code == entry.code && byte.table == entry.table &&
              byte.first_sample == entry.first_sample && byte.last_sample == entry.last_sample,
          "the decoded program differs from the decoded steps", text);
    CheckCodeFields(rest.substr(0, 13), entry, text);
    const int code = entry.code;

    // The escape byte switches the table before its own step is stored.
    if (code == format::kAlphaSwitchCode) table ^= 1u;
    Check(entry.table == table, "stored table differs from the escape rule", text);
    const std::string_view token = rest.substr(13);
    if (step <= 0) {
      Check(token.empty(), "a leading step with token text", text);
    } else {
      Check(token == shown[entry.code][entry.table], "token text not the table's entry", text);
    }

    const bool end_marker = previous == format::kProgramEndCode && code == format::kEndMarkerZero &&
                            step >= format::kFirstEndMarkerStep;
    if (end_marker) Check(line == step_lines, "decoding went on after the end marker", text);
    if (line == step_lines) {
      Check(end_marker || step == faithful_decoder::StepTable::kLastStep, "decoding stopped without a reason", text);
    }
    previous = code;
  }
}

void CheckProgramText(const analysis::AnalyseResult& result, const faithful_decoder::AnalyseState& state,
                      const tokens::TokenTables& tokens) {
  if (!result.lead_in_found) return;
  if (state.steps[0].code == 0) {
    Check(!result.program_text.has_value(), "program text built although step 0 is 0");
    return;
  }
  Check(result.program_text.has_value(), "no program text although step 0 is not 0");
  // Piece by piece: each step's token text, a blank after code-table tokens, a line feed after
  // marked ones; nothing else.
  const ShownTexts& shown = ShippedShownTexts();
  std::string_view rest = *result.program_text;
  const auto take = [&rest](std::string_view piece) {
    Check(rest.starts_with(piece), "program text holds something that is no token text");
    rest.remove_prefix(piece.size());
  };
  for (int step = 1; step <= faithful_decoder::StepTable::kLastStep; ++step) {
    const faithful_decoder::Step& entry = state.steps[step];
    if (entry.code == format::kProgramEndCode) break;
    take(shown[entry.code][entry.table]);
    if (entry.table == format::kCodeTable) take(" ");
    if (tokens[entry.code][entry.table].new_line) take("\n");
  }
  Check(rest.empty(), "program text goes on after its last step");
}

}  // namespace
}  // namespace taperix::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace taperix;
  using namespace taperix::fuzz;
  const auto bytes = Input(data, size);
  const tokens::TokenTables& tokens = ShippedTables();

  const wave::WaveHeader header = wave::ReadWaveHeader(bytes);
  Check(header.status == wave::HeaderStatus::kOk || header.status == wave::HeaderStatus::kReadFailed, "Status");

  // The command as the window runs it, with the header whatever its Status (the window keeps it),
  // from the recording in memory.
  wave::MemorySampleReader memory(bytes);
  const auto state = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult result = analysis::AnalyseSamples(memory, header, kTriggerLevel, tokens, *state);
  Check(result.file_found, "analysed samples reported as a missing file");
  CheckListing(result, *state);
  CheckProgramText(result, *state, tokens);

  if (!OnShare(bytes, 16)) return 0;
  // Once more sample by sample, counting the reads: the same result, and no more reads than the
  // recording's length allows, whatever its header claims. Without a lead-in the search was all
  // there was to it; after one, at most 1031 frames follow.
  CountingMemoryReader reader(bytes);
  const auto counted = std::make_unique<faithful_decoder::AnalyseState>();
  const analysis::AnalyseResult by_sample = analysis::AnalyseSamples(reader, header, kTriggerLevel, tokens, *counted);
  Check(by_sample.listing == result.listing && by_sample.program_text == result.program_text &&
            by_sample.trigger_start == result.trigger_start,
        "reading sample by sample gives another result than reading from memory");
  const std::uint64_t bound =
      result.lead_in_found ? DecodingReadBound(size) : LeadInReadBound(size);
  Check(reader.reads() <= bound, "too many sample reads for the recording's length",
        std::to_string(reader.reads()));

  if (OnShare(bytes, 64)) {
    static const ScratchFile file("analyse");
    file.Write(bytes);
    const int free_before = LowestFreeDescriptor();
    wave::SampleFile sample_file;
    const auto again = std::make_unique<faithful_decoder::AnalyseState>();
    const analysis::AnalyseResult from_file = analysis::Analyse(file.path(), wave::ReadWaveHeader(file.path()), kTriggerLevel,
                                            tokens, sample_file, *again);
    Check(!sample_file.IsOpen(), "Analyse left the sample file open");
    Check(LowestFreeDescriptor() == free_before, "Analyse left a handle open");
    Check(from_file.listing == result.listing && from_file.program_text == result.program_text &&
              from_file.trigger_start == result.trigger_start,
          "the file's analysis differs from memory's");
  }
  return 0;
}
