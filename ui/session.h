// What the window knows about the recording the user works on: its path, its header, the one
// sample file the view reads through, the token tables and the state of the last analysis.
#ifndef TAPERIX_UI_SESSION_H_
#define TAPERIX_UI_SESSION_H_

#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "audio/audio_format.h"
#include "tokens/token_table.h"
#include "wave/sample_file.h"
#include "wave/sample_reader.h"
#include "wave/wave_header.h"

namespace taperix::ui {

// A recording that Import converted: the native WAV file's bytes the view and Analyse read, and
// what the original was.
struct ImportedRecording {
  std::vector<std::uint8_t> wave_bytes;
  audio::AudioFormat original;
  std::string channel;  // as a user counts it: "1", "2", "mix"
};

class Session {
 public:
  Session() = default;
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // The recording last chosen in the open dialog (empty before the first choice). The chosen
  // name need not exist.
  const QString& recording_path() const { return recording_path_; }
  void set_recording_path(const QString& path) { recording_path_ = path; }
  // The same path as the file system spells it.
  std::filesystem::path recording_file() const;

  const WaveHeader& header() const { return header_; }
  WaveHeader& header() { return header_; }
  const SampleFile& sample_file() const { return sample_file_; }
  SampleFile& sample_file() { return sample_file_; }
  const TokenTables& token_tables() const { return token_tables_; }
  TokenTables& token_tables() { return token_tables_; }
  const AnalyseState& analysis() const { return analysis_; }
  AnalyseState& analysis() { return analysis_; }

  // Set by Import, cleared by the Open command: while set, the view and Analyse read these bytes
  // and the recording file is only played and scanned.
  const std::optional<ImportedRecording>& imported() const { return imported_; }
  void set_imported(std::optional<ImportedRecording> imported) { imported_ = std::move(imported); }

  // Opens what the view and Analyse read: the imported bytes, else the recording file (which may
  // not exist; then every read yields the mid level). Closed again when the returned handle ends.
  std::unique_ptr<SampleReader, void (*)(SampleReader*)> OpenSamples();

 private:
  QString recording_path_;
  WaveHeader header_;
  SampleFile sample_file_;
  TokenTables token_tables_{};
  AnalyseState analysis_;
  std::optional<ImportedRecording> imported_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_SESSION_H_
