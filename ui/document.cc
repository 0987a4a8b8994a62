/*
 * Keeps the recording, its decoded programs and the selection in step, and tells the views by
 * signals. The replacing methods write all their fields before the first signal, so a directly
 * connected slot reads only new state. current_program_ is either -1 or a valid index into
 * programs_, and selected_byte_ is reset whenever the current program changes; the pointer getters
 * index without a range check on the strength of this.
 */
#include "ui/document.h"

#include "tokens/table_loader.h"
#include "ui/app_title.h"
#include "wave/memory_sample_reader.h"

namespace taperix::ui {

std::filesystem::path Document::recording_file() const { return ToPath(recording_path_); }

void Document::ReplaceRecording(const QString& path, const wave::WaveHeader& header,
                                std::shared_ptr<const ImportedRecording> imported) {
  recording_path_ = path;
  header_ = header;
  imported_ = std::move(imported);
  recording_is_take_ = false;
  ++recording_revision_;
  source_ = ProgramSource::kNone;
  programs_.clear();
  takes_ = {};
  current_program_ = -1;
  selected_byte_.reset();
  emit recordingChanged();
  emit takesChanged();
  emit programsChanged();
}

std::unique_ptr<wave::SampleReader> Document::OpenSamples() const {
  if (imported_) return std::make_unique<wave::MemorySampleReader>(imported_->wave_bytes);
  auto file = std::make_unique<wave::SampleFile>();
  file->Open(recording_file());
  return file;
}

// The alpha table is set before loading, so it holds on success and after a failure in another
// file. The bare throw passes on the same exception, so the caller still learns which file failed.
void Document::LoadTokenTables(const std::filesystem::path& folder) {
  analysis_.table = format::kAlphaTable;
  try {
    taperix::tokens::LoadTokenTables(folder, token_tables_);
  } catch (const tokens::TableLoadError& error) {
    if (error.file().filename() == tokens::kCodeTableFile) analysis_.table = format::kCodeTable;
    throw;
  }
}

bool Document::AcceptsAnotherTake() const {
  return source_ == ProgramSource::kScan && !programs_.empty() && !takes_.recordings.empty();
}

void Document::ReplacePrograms(ProgramSource source, std::vector<ListedProgram> programs,
                               ScanTakes takes) {
  source_ = source;
  programs_ = std::move(programs);
  takes_ = std::move(takes);
  current_program_ = programs_.empty() ? -1 : 0;
  selected_byte_.reset();
  emit takesChanged();
  emit programsChanged();
  emit currentProgramChanged();
}

void Document::SetRecordingLive(bool live) {
  recording_live_ = live;
  live_level_ = LiveLevel{};
  // recording_live_ is already true here, so slots of the three signals this emits see a live
  // take. The empty takes keep AcceptsAnotherTake false while live programs are appended.
  if (live) ReplacePrograms(ProgramSource::kScan, {});
  emit liveChanged();
}

void Document::MarkRecordingAsTake() {
  recording_is_take_ = true;
  emit liveChanged();
}

void Document::SetLiveLevel(LiveLevel level) {
  live_level_ = std::move(level);
  emit liveChanged();
}

// push_back may move the whole list, so a pointer from CurrentProgram or SelectedByte must not be
// kept across this call. During programsChanged for the first program, current_program_ is still
// -1.
void Document::AppendLiveProgram(ListedProgram program) {
  source_ = ProgramSource::kScan;
  programs_.push_back(std::move(program));
  emit programsChanged();
  if (current_program_ < 0) {
    current_program_ = 0;
    selected_byte_.reset();
    emit currentProgramChanged();
  }
}

const ListedProgram* Document::CurrentProgram() const {
  if (current_program_ < 0) return nullptr;
  return &programs_[static_cast<std::size_t>(current_program_)];
}

void Document::SetCurrentProgram(int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= programs_.size()) return;
  current_program_ = index;
  selected_byte_.reset();
  emit currentProgramChanged();
}

const ListedByte* Document::SelectedByte() const {
  const ListedProgram* program = CurrentProgram();
  if (program == nullptr || !selected_byte_) return nullptr;
  return &program->bytes[*selected_byte_];
}

void Document::SelectByte(std::optional<std::size_t> byte, SelectedFrom from) {
  const ListedProgram* program = CurrentProgram();
  // The null test comes first because the range test reads through program. With 18 bytes, 17 is
  // the last index accepted and 18 becomes no selection.
  if (program == nullptr || (byte && *byte >= program->bytes.size())) byte.reset();
  selected_byte_ = byte;
  emit selectionChanged(from);
}

}  // namespace taperix::ui
