// Import: any recording the audio reader reads, converted in the background to the native form and
// put into the document as Open puts a native one.
#include <memory>
#include <optional>

#include "audio/audio_file.h"
#include "audio/channel_selector.h"
#include "audio/convert_to_native.h"
#include "audio/native_wave_file.h"
#include "ui/app_title.h"
#include "ui/channel_choice_box.h"
#include "ui/commands/commands.h"

namespace taperix::ui {

void Commands::ImportRecording() {
  if (jobs_.Running()) return;
  if (const std::optional<QString> chosen = ChooseAnyRecording()) ImportFile(*chosen);
}

bool Commands::ImportFile(const QString& file_name) {
  if (jobs_.Running()) return false;
  // A file the reader refuses throws here, before anything on screen changed.
  auto file = std::make_shared<audio::AudioFile>(ToPath(file_name));
  channel_.OfferFor(file->format().channels);
  const audio::ChannelChoice choice = channel_.Selected();
  const int revision = document_.recording_revision();

  return jobs_.Start(QStringLiteral("Import"), [this, file, choice, file_name,
                                                revision](JobRunner::Progress& progress) {
    std::optional<audio::NativeRecording> native =
        audio::ConvertToNative(*file, choice, [&progress](std::uint64_t done, std::uint64_t total) {
          progress.Report(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0);
          return !progress.Cancelled();
        });
    std::shared_ptr<ImportedRecording> imported;
    if (native) {
      imported = std::make_shared<ImportedRecording>();
      imported->wave_bytes = audio::MakeNativeWaveFile(native->samples);
      imported->original = native->original;
      imported->channel = native->channel.Describe();
    }
    return JobRunner::Finish([this, imported, file_name, revision] {
      if (!StillWanted(revision)) return;
      if (!imported) {
        ShowStatus(QStringLiteral("Import abgebrochen"));
        return;
      }
      const wave::WaveHeader header = wave::ReadWaveHeader(std::span<const std::uint8_t>(imported->wave_bytes));
      document_.ReplaceRecording(file_name, header, imported);
      emit recordingReady();
    });
  });
}

}  // namespace taperix::ui
