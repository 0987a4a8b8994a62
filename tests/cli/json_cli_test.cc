// taperix-cli analyse --json, read back by a real JSON parser.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "synth/tape_synth.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/golden.h"
#include "tokens/token_file.h"
#include "tokens/token_text.h"
#include "wave/wave_header.h"

namespace taperix::testing {
namespace {

// Prints every object of the JSON lines on standard input as plain "key values" lines, strings
// as the hexadecimal of their UTF-8 bytes (header tags: of their code points as bytes). Fails on
// anything that is not one valid JSON object per line.
constexpr char kJsonDump[] = R"(
import json, sys
def h(s): return s.encode('utf-8').hex()
for line in sys.stdin.buffer.read().decode('utf-8').split('\n'):
    if not line: continue
    o = json.loads(line)
    assert isinstance(o, dict)
    print('file', h(o['file']))
    print('header', ' '.join(k + '=' + (str(v) if isinstance(v, int) else v.encode('latin-1').hex())
                             for k, v in o['header'].items()))
    print('trigger', o['trigger_level'], o['trigger_start'])
    print('lead_in_found', o['lead_in_found'])
    for s in o['steps']:
        print('step', s['step'], s['code'], s['table'], h(s['token']))
    print('text', h(o['text']))
)";

std::optional<std::filesystem::path> FindPython() {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    const auto candidate = std::filesystem::path(folder) / "python3";
    if (!folder.empty() && std::filesystem::exists(candidate)) return candidate;
  }
  return std::nullopt;
}

std::string HeaderLine(const wave::WaveHeader& header) {
  const auto tag = [](const std::string& bytes) { return Hex(bytes); };
  std::ostringstream line;
  line << "header RiffId=" << tag(header.riff_id) << " RiffSize=" << header.riff_size
       << " WaveId=" << tag(header.wave_id) << " FmtId=" << tag(header.fmt_id)
       << " FmtSize=" << header.fmt_size << " FormatTag=" << header.format_tag
       << " Channels=" << header.channels << " SampleRate=" << header.sample_rate
       << " ByteRate=" << header.byte_rate << " BlockAlign=" << header.block_align
       << " BitsPerSample=" << header.bits_per_sample
       << " Status=" << static_cast<int>(header.status) << " DataId=" << tag(header.data_id)
       << " DataSize=" << header.data_size << " DataStart=" << header.data_start
       << " DataEnd=" << header.data_end << "\n";
  return line.str();
}

TEST_F(CliTest, JsonLinesParseAndCarryEveryStep) {
  const auto python = FindPython();
  if (!python) GTEST_SKIP() << "python3 is not installed";

  // A file name that needs escaping: quote, backslash, a control character and a byte that is
  // not UTF-8 (which must not make the output invalid).
  const std::string odd_name = "odd \"name\" \\ \x01 \xFF.wav";
  const auto bytes = MakeProgram({0x41, 0x0D, 43, 0x5B, 0x22, 0x5C, 0x0A, 0xFE, 0x42});
  Record(odd_name, bytes);
  const std::vector<std::uint8_t> silence(4000, 128);
  synth::WriteFileBytes(dir_ / "silent.wav", synth::MakeWaveFile(silence));

  const ProcessResult result = Run({"analyse", "--json", odd_name, "silent.wav"});
  EXPECT_EQ(result.exit_status, 1);
  const auto json_file = dir_.Write("out.json", result.out);
  const ProcessResult dump = RunProcess(*python, {"-c", kJsonDump}, dir_.path(), json_file);
  ASSERT_EQ(dump.exit_status, 0) << dump.err << "\n" << result.out;

  const GoldenDecoding golden = ExpectedDecoding(bytes, tokens_);
  const auto samples = synth::SynthesizeSamples(bytes);
  std::string expected;
  // The name's invalid byte comes back as U+FFFD.
  expected += "file " + Hex("odd \"name\" \\ \x01 \xEF\xBF\xBD.wav") + "\n";
  expected += HeaderLine(wave::ReadWaveHeader(dir_ / odd_name));
  expected += "trigger 30 " + std::to_string(ExpectedTriggerStart(samples, 44, 30)) + "\n";
  expected += "lead_in_found True\n";
  for (std::size_t i = 0; i < golden.steps.size(); ++i) {
    const int step = static_cast<int>(i) - 7;
    const faithful_decoder::Step& entry = golden.steps[i];
    const std::string token =
        step >= 1 ? tokens::TokenTextToUtf8(tokens_[entry.code][entry.table].text) : std::string();
    expected += "step " + std::to_string(step) + " " + std::to_string(entry.code) + " " +
                std::to_string(entry.table) + " " + Hex(token) + "\n";
  }
  expected += "text " + Hex(golden.program_text.value()) + "\n";

  expected += "file " + Hex("silent.wav") + "\n";
  expected += HeaderLine(wave::ReadWaveHeader(dir_ / "silent.wav"));
  expected += "trigger 30 -1\n";
  expected += "lead_in_found False\n";
  expected += "text \n";
  EXPECT_EQ(dump.out, expected);
}

}  // namespace
}  // namespace taperix::testing
