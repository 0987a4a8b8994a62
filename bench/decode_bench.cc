// How fast a full recording decodes: through the program's sample file, through a reader that
// seeks and reads once per sample (the baseline), and the bare crossing count in memory (the
// limit no file reader can beat).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "faithful_decoder/crossings.h"
#include "format/block.h"
#include "synth/tape_synth.h"
#include "wave/wave_header.h"

namespace taperix {
namespace {

// Both analysing benchmarks pass this same level, so their times differ by how the samples are
// read and not by what is decoded.
constexpr std::int32_t kTriggerLevel = 30;

// A recording of 1031 frames without an end marker, so that every analysis decodes all steps.
class Recording {
 public:
  Recording() {
    std::vector<std::uint8_t> bytes;
    // The fixed seed gives the same bytes on every run, which keeps timings comparable between
    // runs.
    std::mt19937 random(11);
    while (bytes.size() < 1031) {
      auto byte = static_cast<std::uint8_t>(random() & 0xFF);
      // A 0 straight after the end code would form the end marker and stop the decoding early, so
      // it becomes 1; a 0 anywhere else stays.
      if (byte == 0 && !bytes.empty() && bytes.back() == format::kProgramEndCode) byte = 1;
      bytes.push_back(byte);
    }
    // One image serves every benchmark: it is kept in memory for MemoryReader and written to disk
    // for the two that read a file.
    file_bytes_ = synth::MakeWaveFile(synth::SynthesizeSamples(bytes));
    // The random suffix keeps two runs at the same time from overwriting or deleting each other's
    // recording.
    path_ = std::filesystem::temp_directory_path() /
            ("taperix-bench-" + std::to_string(std::random_device{}()) + ".wav");
    synth::WriteFileBytes(path_, file_bytes_);
    header_ = wave::ReadWaveHeader(path_);
    if (header_.status != wave::HeaderStatus::kOk)
      throw std::runtime_error("cannot read the recording back");
    // Every code gets a text in both tables, so the listing and program text have something to
    // build for each byte: code 27 gives "C27" and "B", since 27 % 26 is 1.
    for (unsigned code = 0; code < 256; ++code) {
      tokens_[code][format::kCodeTable].text = "C" + std::to_string(code);
      tokens_[code][format::kAlphaTable].text = std::string(1, static_cast<char>('A' + code % 26));
    }
  }
  // Takes the error_code overload because a destructor must not throw; a file that cannot be
  // deleted is left behind.
  ~Recording() {
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
  }
  // The object owns the file on disk: a copy going out of scope would delete it under the other
  // one.
  Recording(const Recording&) = delete;
  Recording& operator=(const Recording&) = delete;

  const std::filesystem::path& path() const { return path_; }
  const wave::WaveHeader& header() const { return header_; }
  const tokens::TokenTables& tokens() const { return tokens_; }
  const std::vector<std::uint8_t>& file_bytes() const { return file_bytes_; }

 private:
  std::filesystem::path path_;
  std::vector<std::uint8_t> file_bytes_;
  wave::WaveHeader header_;
  tokens::TokenTables tokens_{};
};

// Built on the first call and shared from then on. The benchmarks call it before their timing
// loops, so that synthesis and writing are not measured; the file goes when the program exits.
const Recording& TheRecording() {
  static const Recording recording;
  return recording;
}

// The plain way: one seek and one 1-byte read per sample, nothing kept between reads.
class SeekReadReader final : public wave::SampleReader {
 public:
  explicit SeekReadReader(const std::filesystem::path& path)
      : file_(std::fopen(path.c_str(), "rb")) {
    // The length is taken once, by seeking to the end; it stays 0 if the file did not open or the
    // seek failed.
    if (file_ && std::fseek(file_.get(), 0, SEEK_END) == 0) {
      const long end = std::ftell(file_.get());
      if (end > 0) length_ = static_cast<std::uint64_t>(end);
    }
  }
  // Positions count from the first byte of the file, header included, and may come in any order,
  // since each call seeks from the start.
  std::uint16_t ReadSample(std::uint32_t position) override {
    unsigned char byte = 0;
    if (!file_ || std::fseek(file_.get(), static_cast<long>(position), SEEK_SET) != 0 ||
        std::fread(&byte, 1, 1, file_.get()) != 1) {
      std::clearerr(file_.get());
      return wave::kMidLevel;
    }
    return byte;
  }
  std::uint64_t Length() const override { return length_; }

 private:
  struct Closer {
    void operator()(std::FILE* file) const {
      if (file != nullptr) std::fclose(file);
    }
  };
  std::unique_ptr<std::FILE, Closer> file_;
  std::uint64_t length_ = 0;
};

class MemoryReader final : public wave::SampleReader {
 public:
  explicit MemoryReader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  // Same positions as SeekReadReader, as the vector holds the whole file; past its end the signal
  // reads as the mid level.
  std::uint16_t ReadSample(std::uint32_t position) override {
    return position < bytes_.size() ? bytes_[position] : wave::kMidLevel;
  }
  std::uint64_t Length() const override { return bytes_.size(); }

 private:
  // Only a reference, so the vector must outlive the reader; here it belongs to the static
  // recording.
  const std::vector<std::uint8_t>& bytes_;
};

// An analysis that found no lead-in or stopped early would do less work and look fast, so its run
// is reported as an error instead of a time.
void CheckFullDecoding(benchmark::State& state, const analysis::AnalyseResult& result) {
  if (result.last_step != faithful_decoder::StepTable::kLastStep) state.SkipWithError("did not decode all steps");
}

void BM_AnalyseSampleFile(benchmark::State& state) {
  const Recording& recording = TheRecording();
  // The sample file and the decoder state live outside the loop and are reused, while Analyse
  // opens and closes the file in each iteration, so that cost is timed.
  wave::SampleFile sample_file;
  faithful_decoder::AnalyseState analyse_state;
  for (auto _ : state) {
    analysis::AnalyseResult result = analysis::Analyse(recording.path(), recording.header(), kTriggerLevel,
                                   recording.tokens(), sample_file, analyse_state);
    CheckFullDecoding(state, result);
    benchmark::DoNotOptimize(result);
  }
  // Items are the data bytes of the recording in all three benchmarks, which makes their items per
  // second directly comparable.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          recording.header().data_size);
}
BENCHMARK(BM_AnalyseSampleFile)->Unit(benchmark::kMillisecond);

void BM_AnalyseSeekReadPerSample(benchmark::State& state) {
  const Recording& recording = TheRecording();
  faithful_decoder::AnalyseState analyse_state;
  for (auto _ : state) {
    // Made anew in each iteration so that opening and closing the file count here too, as they do
    // inside Analyse.
    SeekReadReader reader(recording.path());
    analysis::AnalyseResult result = analysis::AnalyseSamples(reader, recording.header(), kTriggerLevel,
                                          recording.tokens(), analyse_state);
    CheckFullDecoding(state, result);
    benchmark::DoNotOptimize(result);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          recording.header().data_size);
}
BENCHMARK(BM_AnalyseSeekReadPerSample)->Unit(benchmark::kMillisecond);

void BM_CrossingCountInMemory(benchmark::State& state) {
  const Recording& recording = TheRecording();
  // Wraps the bytes without copying them; no file is touched while the count is timed.
  MemoryReader reader(recording.file_bytes());
  const wave::WaveHeader& header = recording.header();
  for (auto _ : state) {
    // Target 0 is never met: one pass over every sample of the data.
    faithful_decoder::CountWindow window{0, static_cast<std::int32_t>(header.data_size) - 1, 0, 0};
    window = faithful_decoder::CountCrossings(window, reader, header);
    // Nothing else uses the resulting window, so without this the compiler could drop the
    // counting.
    benchmark::DoNotOptimize(window);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * header.data_size);
}
BENCHMARK(BM_CrossingCountInMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace taperix
