/*
 * Turns decoder output into ListedProgram values: display strings plus, for each byte, its
 * samples, its time and whether it was ok. An analysed program keeps its sample positions as they
 * are, while a scanned one has them converted from the recording's rate to the view's. For a scan,
 * the verdict is worked out once per program and then feeds both the summary line and the warning.
 * The functions share no state, so they can be called in any order.
 */
#include "ui/listed_program.h"

#include <QString>

#include "tokens/program_presentation.h"

namespace taperix::ui {

QString FileLabelText(const tokens::FileLabel& label) {
  // A number wins over a name. Each form starts with a blank because the result is appended
  // straight after the program's number.
  if (label.number) return QStringLiteral(" Nr. %1").arg(*label.number);
  if (label.name && !label.name->empty()) {
    return QStringLiteral(" „") + QString::fromStdString(*label.name) + QStringLiteral("“");
  }
  return QString();
}

QString VerdictText(format::Verdict verdict) {
  switch (verdict) {
    case format::Verdict::kOk:
      return QString();
    case format::Verdict::kDamaged:
      return QStringLiteral(", beschädigt");
    case format::Verdict::kCutOff:
      return QStringLiteral(", abgeschnitten");
  }
  // Reached only by a value outside the enumerators; with no default label, a compiler can warn
  // when a new verdict has no case.
  return QString();
}

QString VerdictWarning(format::Verdict verdict) {
  switch (verdict) {
    case format::Verdict::kOk:
      return QString();
    case format::Verdict::kDamaged:
      return QStringLiteral(
          "Beschädigt: mindestens ein Byte ist nicht ok oder fehlt (rot in der Liste).");
    case format::Verdict::kCutOff:
      return QStringLiteral(
          "Abgeschnitten: das Signal endet vor der Endmarke, der Rest des Programms fehlt.");
  }
  return QString();
}

namespace {

// "Programm 2 „CALC12“: 12.345 s, Tempo 0.975, 57 Bytes, 1 nicht ok, beschädigt".
QString ProgramSummary(int number, const scan::ScannedProgram& program, format::Verdict verdict) {
  // The arg() calls bind to the second literal before the + joins the parts, so a "%1" inside a
  // file name stays as it is.
  return QStringLiteral("Programm ") + QString::number(number) + FileLabelText(program.file_label) +
         QStringLiteral(": %1 s, Tempo %2, %3 Bytes, %4 nicht ok")
             .arg(QString::fromStdString(tokens::FormatSeconds(program.start_seconds)))
             .arg(program.program.speed, 0, 'f', 3)
             .arg(program.program.bytes.size())
             .arg(program.not_ok) +
         VerdictText(verdict);
}

}  // namespace

ListedProgram ListAnalysedProgram(const analysis::AnalyseResult& result, const wave::WaveHeader& header,
                                  const tokens::TokenTables& tokens) {
  ListedProgram listed;
  listed.listing = result.listing;
  listed.text = result.program_text;
  // Without a decoded program the listing and text are still shown, but no byte is tied to
  // samples.
  if (!result.program) return listed;
  listed.ascii_text = tokens::PresentAsciiText(*result.program, tokens);
  // A header without a rate would divide by zero below; with 1.0 the seconds are simply the sample
  // index.
  const double rate = header.sample_rate > 0 ? header.sample_rate : 1.0;
  for (const format::DecodedByte& byte : result.program->bytes) {
    listed.bytes.push_back({ByteSpan{byte.first_sample, byte.last_sample},
                            static_cast<double>(byte.first_sample) / rate, true});
  }
  return listed;
}

ListedProgram ListScannedProgram(const scan::ScannedProgram& scanned, int number,
                                 double original_rate, double view_rate,
                                 const tokens::TokenTables& tokens) {
  // From here on view_rate is positive whenever original_rate is.
  if (view_rate <= 0) view_rate = original_rate;
  const format::Verdict verdict = format::VerdictOf(scanned.program);
  ListedProgram listed;
  listed.summary = ProgramSummary(number, scanned, verdict);
  listed.warning = VerdictWarning(verdict);
  listed.listing = scanned.listing;
  // A program without text leaves the view empty, not showing another program's text.
  listed.text = scanned.text.value_or(std::string());
  listed.ascii_text = scan::AsciiTextOf(scanned, tokens);
  listed.not_ok = scanned.not_ok;
  for (const format::DecodedByte& byte : scanned.program.bytes) {
    ListedByte shown;
    shown.span = ByteSpan{ViewIndexOfFrame(byte.first_sample, original_rate, view_rate),
                          ViewIndexOfFrame(byte.last_sample, original_rate, view_rate)};
    // Time depends on the recording's rate, not the view's: frame 88200 at 44100 is 2 s at any
    // view_rate.
    shown.seconds = static_cast<double>(byte.first_sample) / original_rate;
    shown.ok = byte.status == format::ByteStatus::kOk;
    // A repaired byte has ok false and repaired true; any other status that is not ok leaves both
    // false.
    shown.repaired = byte.status == format::ByteStatus::kRepaired;
    listed.bytes.push_back(shown);
  }
  return listed;
}

std::vector<ListedProgram> ListScannedPrograms(const scan::ScanFileResult& scan, double view_rate,
                                               const tokens::TokenTables& tokens) {
  std::vector<ListedProgram> programs;
  programs.reserve(scan.programs.size());
  for (std::size_t k = 0; k < scan.programs.size(); ++k) {
    // The list counts from 1, so index 0 becomes "Programm 1".
    programs.push_back(ListScannedProgram(scan.programs[k], static_cast<int>(k) + 1,
                                          scan.format.sample_rate, view_rate, tokens));
  }
  return programs;
}

}  // namespace taperix::ui
