// What the window knows about the recording the user works on: its path, its header, the one
// sample file the view reads through, the token tables and the state of the last analysis.
#ifndef TAPERIX_UI_SESSION_H_
#define TAPERIX_UI_SESSION_H_

#include <QString>
#include <filesystem>

#include "analysis/analysis.h"
#include "tokens/token_table.h"
#include "wave/sample_file.h"
#include "wave/wave_header.h"

namespace taperix::ui {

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

 private:
  QString recording_path_;
  WaveHeader header_;
  SampleFile sample_file_;
  TokenTables token_tables_{};
  AnalyseState analysis_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_SESSION_H_
