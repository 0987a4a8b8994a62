// Analyse: the faithful decoder in the background; its one program goes into the document.
#include <memory>

#include "ui/commands/commands.h"
#include "ui/listed_program.h"
#include "wave/memory_sample_reader.h"

namespace taperix::ui {

void Commands::AnalyseRecording(int trigger_level) {
  // The worker works on copies: the recording as it is now, and the state of the last analysis,
  // which Analyse leaves as it was when the file is missing.
  struct Input {
    std::filesystem::path file;
    wave::WaveHeader header;
    std::shared_ptr<const ImportedRecording> imported;
    std::int32_t trigger_level = 0;
    const tokens::TokenTables* tokens = nullptr;  // read-only while any job runs
    faithful_decoder::AnalyseState state;
  };
  auto input = std::make_shared<Input>(Input{document_.recording_file(), document_.header(),
                                             document_.imported(), trigger_level,
                                             &document_.token_tables(), document_.analysis()});
  const int revision = document_.recording_revision();
  jobs_.Start(QString(), [this, input, revision](JobRunner::Progress&) -> JobRunner::Finish {
    analysis::AnalyseResult result;
    if (input->imported) {
      wave::MemorySampleReader reader(input->imported->wave_bytes);
      result =
          analysis::AnalyseSamples(reader, input->header, input->trigger_level, *input->tokens, input->state);
    } else {
      wave::SampleFile sample_file;
      result = analysis::Analyse(input->file, input->header, input->trigger_level, *input->tokens,
                       sample_file, input->state);
    }
    ListedProgram program = ListAnalysedProgram(result, input->header, *input->tokens);
    return [this, input, revision, result = std::move(result),
            program = std::move(program)]() mutable {
      if (!StillWanted(revision)) return;
      document_.analysis() = input->state;
      if (result.file_found) {
        emit status(StatusPanel::kTriggerStart,
                    QString::fromStdString(analysis::TriggerStatusText(result.trigger_start)));
      }
      std::vector<ListedProgram> programs;
      programs.push_back(std::move(program));
      document_.ReplacePrograms(ProgramSource::kAnalyse, std::move(programs));
    };
  });
}

}  // namespace taperix::ui
