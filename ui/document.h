// The window's document: the recording the user works on, the programs decoded from it (by Analyse
// or by Scan), the takes a scan's programs came from, and the selection, with a signal for each
// kind of change. The views redraw from
// these signals and never keep state of their own about them, so that whatever replaces the
// recording or the programs cannot leave a view showing an older one.
//
// It also holds what the decoders read and keep between runs: the token tables (loaded once at
// start-up, read-only afterwards, also by the worker threads) and the faithful decoder's state of
// the last analysis.
#ifndef TAPERIX_UI_DOCUMENT_H_
#define TAPERIX_UI_DOCUMENT_H_

#include <QObject>
#include <QString>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "audio/audio_format.h"
#include "audio/channel_choice.h"
#include "merge/merged_scan.h"
#include "tokens/token_table.h"
#include "ui/byte_geometry.h"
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

// One decoded byte as the views show it: where it lies in the view, its time in the recording,
// whether it is ok, or repaired by its parity (not ok either, but most likely right).
struct ListedByte {
  ByteSpan span;
  double seconds = 0;  // in the recording the byte came from
  bool ok = true;
  bool repaired = false;
  // Whether the byte lies in the recording the view shows. A merged program's bytes from another
  // recording do not: their span counts that recording's samples and is never drawn.
  bool in_view = true;
  // The take a merged program's byte came from, as the status bar names it ("Aufn. 2"); empty for
  // a program that was not merged.
  QString take{};
};

// One decoded program as the views show it.
struct ListedProgram {
  QString summary;  // the program list's line; empty for Analyse's program
  // Lines the program list shows below the program's own, which cannot be chosen: a merged
  // program's takes.
  std::vector<QString> details;
  // Why the program cannot be trusted (the program list's tool-tip); empty when it can.
  QString warning;
  std::vector<std::string> listing;  // the header line, then one line per byte (UTF-8)
  // The program text's new content (UTF-8); std::nullopt: the text view keeps what it shows.
  std::optional<std::string> text;
  // The decoded program's text in pure 7-bit ASCII, from its codes (not from what the user may
  // have typed into the view since); std::nullopt when there is none.
  std::optional<std::string> ascii_text;
  std::vector<ListedByte> bytes;  // bytes[k] is listing line k + 1
  int not_ok = 0;
};

// Where the user selected a byte: the view that was clicked follows the selection differently.
enum class SelectedFrom { kListing, kWaveform };

// What the level meter shows while a take is recorded: how loud the input is and what the user
// should change.
struct LiveLevel {
  double peak = 0;  // of the last stretch, 0..1 of full scale
  bool clipping = false;
  QString advice;        // one line: no signal, too quiet, clipping, lead-in found and its speed
  bool trouble = false;  // the advice asks for a change
};

// Which decoder the programs came from.
enum class ProgramSource { kNone, kAnalyse, kScan };

// The recordings a scan's programs came from. Scan leaves the one it read (each program it found
// is a take); adding another recording appends its scan and shows the merge of every take.
struct ScanTakes {
  std::vector<merge::NamedScan> recordings;  // the first is the recording the document holds
  // The channel choice the first was scanned with; every recording added is scanned with it too.
  audio::ChannelChoice channel = audio::ChannelChoice::Auto();
  std::optional<merge::MergedScan> merged;  // set once a second recording was added
};

class Document final : public QObject {
  Q_OBJECT

 public:
  explicit Document(QObject* parent = nullptr) : QObject(parent) {}
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // --- The recording.
  // The recording last chosen (empty before the first choice). The chosen name need not exist.
  const QString& recording_path() const { return recording_path_; }
  // The same path as the file system spells it.
  std::filesystem::path recording_file() const;
  const wave::WaveHeader& header() const { return header_; }
  // Set by Import: the view and Analyse read these bytes, and the recording file is only played
  // and scanned. Null for a recording opened in the native form.
  const std::shared_ptr<const ImportedRecording>& imported() const { return imported_; }
  // Counts the replacements of the recording: a job started for one recording checks it before it
  // shows its result.
  int recording_revision() const { return recording_revision_; }

  // Replaces the recording; the programs, their takes and the selection go with the old one.
  // Emits recordingChanged (whose views empty themselves: no program is current), takesChanged,
  // then programsChanged.
  void ReplaceRecording(const QString& path, const wave::WaveHeader& header,
                        std::shared_ptr<const ImportedRecording> imported);

  // Opens what the view and Analyse read: the imported bytes, else the recording file (which may
  // not exist; then every read yields the mid level). Closed again when the returned reader ends.
  // Safe on any thread: each reader is its own.
  std::unique_ptr<wave::SampleReader> OpenSamples() const;

  // --- What the decoders read and keep.
  // Start-up: the code and the alpha token table from folder, and the ASCII spellings when the
  // folder has them. Throws TableLoadError with the loader's own words; the analysis then starts
  // in the table that failed (the code table when code.csv failed), else in the alpha table.
  void LoadTokenTables(const std::filesystem::path& folder);
  const tokens::TokenTables& token_tables() const { return token_tables_; }
  tokens::TokenTables& token_tables() { return token_tables_; }
  const faithful_decoder::AnalyseState& analysis() const { return analysis_; }
  faithful_decoder::AnalyseState& analysis() { return analysis_; }

  // --- The decoded programs and the selection.
  ProgramSource source() const { return source_; }
  const std::vector<ListedProgram>& programs() const { return programs_; }
  // Replaces the programs and the takes they came from (none for Analyse's); the first program
  // becomes the current one and no byte is selected. Emits takesChanged, programsChanged, then
  // currentProgramChanged.
  void ReplacePrograms(ProgramSource source, std::vector<ListedProgram> programs,
                       ScanTakes takes = {});

  // The recordings the programs were scanned from, and their merge once there are several; no
  // recordings after Open, Import and Analyse.
  const ScanTakes& takes() const { return takes_; }
  // Whether another recording can join the takes: a scan has shown programs.
  bool AcceptsAnotherTake() const;

  // --- A take being recorded, its programs appearing as the live scan finds them.
  bool recording_live() const { return recording_live_; }
  const LiveLevel& live_level() const { return live_level_; }
  // Starts or ends a live take; starting empties the programs as a scan with none found yet does.
  // Emits liveChanged (and, when starting, takesChanged, programsChanged, currentProgramChanged).
  void SetRecordingLive(bool live);
  void SetLiveLevel(LiveLevel level);
  // A program the live scan has just finished, added at the end of the scan's programs; the first
  // becomes the current one, a later one leaves the current one as it is. Emits programsChanged
  // (and currentProgramChanged for the first).
  void AppendLiveProgram(ListedProgram program);
  // Whether the recording is a take recorded in this session (which "Aufnahme speichern" saves).
  // ReplaceRecording clears it; MarkRecordingAsTake sets it and emits liveChanged.
  bool recording_is_take() const { return recording_is_take_; }
  void MarkRecordingAsTake();

  // The program the listing and the text show (-1: none), and a pointer to it.
  int current_program() const { return current_program_; }
  const ListedProgram* CurrentProgram() const;
  // Makes program index (counted from 0) the current one and clears the selection; an index out
  // of range does nothing. Emits currentProgramChanged.
  void SetCurrentProgram(int index);

  // The selected byte of the current program, if any.
  std::optional<std::size_t> selected_byte() const { return selected_byte_; }
  const ListedByte* SelectedByte() const;
  // Selects a byte of the current program; one out of range clears the selection. Emits
  // selectionChanged.
  void SelectByte(std::optional<std::size_t> byte, SelectedFrom from);

 signals:
  void recordingChanged();
  void takesChanged();
  void programsChanged();
  void currentProgramChanged();
  void selectionChanged(taperix::ui::SelectedFrom from);
  // A take started or ended, or its level changed.
  void liveChanged();

 private:
  QString recording_path_;
  wave::WaveHeader header_;
  std::shared_ptr<const ImportedRecording> imported_;
  int recording_revision_ = 0;
  tokens::TokenTables token_tables_{};
  faithful_decoder::AnalyseState analysis_;

  ProgramSource source_ = ProgramSource::kNone;
  std::vector<ListedProgram> programs_;
  ScanTakes takes_;
  int current_program_ = -1;
  std::optional<std::size_t> selected_byte_;
  bool recording_live_ = false;
  bool recording_is_take_ = false;
  LiveLevel live_level_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_DOCUMENT_H_
