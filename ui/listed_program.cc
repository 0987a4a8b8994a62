#include "ui/listed_program.h"

#include <QString>

namespace taperix::ui {

namespace {

// "Programm 2: 12.345 s, Tempo 0.975, 57 Bytes, 1 nicht ok".
QString ProgramSummary(int number, const scan::ScannedProgram& program) {
  return QStringLiteral("Programm %1: %2 s, Tempo %3, %4 Bytes, %5 nicht ok")
      .arg(number)
      .arg(QString::fromStdString(scan::FormatSeconds(program.start_seconds)))
      .arg(program.program.speed, 0, 'f', 3)
      .arg(program.program.bytes.size())
      .arg(program.not_ok);
}

}  // namespace

ListedProgram ListAnalysedProgram(const AnalyseResult& result, const AnalyseState& state,
                                  const WaveHeader& header) {
  ListedProgram listed;
  listed.listing = result.listing;
  listed.text = result.program_text;
  if (!result.file_found) return listed;
  const double rate = header.sample_rate > 0 ? header.sample_rate : 1.0;
  for (int step = StepTable::kFirstStep + 1; step <= result.last_step; ++step) {
    const Step& decoded = state.steps[step];
    listed.bytes.push_back(
        {ByteSpan{decoded.first_sample, decoded.last_sample}, decoded.first_sample / rate, true});
  }
  return listed;
}

std::vector<ListedProgram> ListScannedPrograms(const scan::ScanFileResult& scan, double view_rate) {
  const double original_rate = scan.format.sample_rate;
  if (view_rate <= 0) view_rate = original_rate;
  std::vector<ListedProgram> programs;
  programs.reserve(scan.programs.size());
  for (std::size_t k = 0; k < scan.programs.size(); ++k) {
    const scan::ScannedProgram& scanned = scan.programs[k];
    ListedProgram listed;
    listed.summary = ProgramSummary(static_cast<int>(k) + 1, scanned);
    listed.listing = scanned.listing;
    // A program without text leaves the view empty, not showing another program's text.
    listed.text = scanned.text.value_or(std::string());
    listed.not_ok = scanned.not_ok;
    for (const tape::TapeByte& byte : scanned.program.bytes) {
      listed.bytes.push_back(
          {ByteSpan{ViewIndexOfFrame(byte.first_sample, original_rate, view_rate),
                    ViewIndexOfFrame(byte.last_sample, original_rate, view_rate)},
           static_cast<double>(byte.first_sample) / original_rate,
           byte.status == tape::ByteStatus::kOk});
    }
    programs.push_back(std::move(listed));
  }
  return programs;
}

}  // namespace taperix::ui
