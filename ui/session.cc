#include "ui/session.h"

#include "ui/app_title.h"
#include "wave/memory_sample_reader.h"

namespace taperix::ui {

std::filesystem::path Session::recording_file() const { return ToPath(recording_path_); }

std::unique_ptr<SampleReader, void (*)(SampleReader*)> Session::OpenSamples() {
  if (imported_) {
    return {new MemorySampleReader(imported_->wave_bytes),
            [](SampleReader* reader) { delete reader; }};
  }
  sample_file_.Open(recording_file());
  // The sample file is the session's own: the handle only closes it.
  return {&sample_file_, [](SampleReader* reader) { static_cast<SampleFile*>(reader)->Close(); }};
}

}  // namespace taperix::ui
