/*
 * Turns the merge of several takes into the one ListedProgram the views draw. ListMergedProgram
 * builds the summary, the warning and one detail line per take, then walks the merged bytes once,
 * adding a listing line and a ListedByte for each. The decoded bytes, their sources and their
 * tokens are read with the same index k, so the three must stay parallel. Takes count from 0
 * inside and from 1 in everything shown.
 */
#include "ui/listed_merge.h"

#include <QFileInfo>
#include <cstdio>
#include <string>

#include "scan/scan_file.h"
#include "tokens/program_presentation.h"
#include "ui/listed_program.h"

namespace taperix::ui {

namespace {

// "Aufnahme 2: b.wav, Programm 1, 0.512 s, Tempo 1.030, 18 Bytes, 1 nicht ok, beschädigt".
QString TakeLine(std::size_t index, const merge::ScannedTake& take) {
  const format::DecodedProgram& program = take.scanned.program;
  // The arg calls bind to the last literal alone. The recording's name is joined on outside them,
  // so a file name that contains "%1" is left as it is.
  return TakeName(index) + QStringLiteral(": ") + RecordingName(take.recording) +
         QStringLiteral(", Programm %1, %2 s, Tempo %3, %4 Bytes, %5 nicht ok")
             .arg(take.program_number)
             .arg(QString::fromStdString(tokens::FormatSeconds(take.scanned.start_seconds)))
             .arg(program.speed, 0, 'f', 3)
             .arg(program.bytes.size())
             .arg(take.scanned.not_ok) +
         VerdictText(format::VerdictOf(program));
}

// "Programm „CALC12“ aus 2 Aufnahmen: 57 Bytes, 0 nicht ok" and, where the takes disagree,
// ", 1 strittig", then the verdict.
QString MergedSummary(const merge::MergedScan& merged, format::Verdict verdict) {
  const scan::ScannedProgram& program = merged.program;
  const int disputed = merge::CountDisputed(merged);
  return QStringLiteral("Programm") + FileLabelText(program.file_label) +
         QStringLiteral(" aus %1 Aufnahmen: %2 Bytes, %3 nicht ok")
             .arg(merged.takes.size())
             .arg(program.program.bytes.size())
             .arg(program.not_ok) +
         (disputed > 0 ? QStringLiteral(", %1 strittig").arg(disputed) : QString()) +
         VerdictText(verdict);
}

std::string ListingLine(const merge::MergedScan& merged, std::size_t k) {
  const format::DecodedByte& byte = merged.program.program.bytes[k];
  const merge::ByteSource& source = merged.merged.sources[k];
  const std::string& token = merged.program.tokens[k];
  // The token padded as in the scan's listing, so that the take stands under its heading.
  std::string line = tokens::PaddedListingLine(byte.step, byte.code, token);
  // Two blanks and eight columns take 10 characters plus the end mark, so 16 leaves room to spare.
  // Take 0 prints as "1" at the right edge of its column.
  char take[16];
  std::snprintf(take, sizeof take, "  %8zu", source.take + 1);
  line += take;
  // Disputed codes win over the status: a byte that is both disputed and not ok shows only its
  // codes here.
  if (!source.disputed_codes.empty()) {
    // The codes in place of the status word: with it the line would not fit the listing's width.
    line += "  " + merge::DisputedCodesText(merged, k);
  } else if (byte.status != format::ByteStatus::kOk) {
    line += "  ";
    line += format::ToString(byte.status);
  }
  return line;
}

}  // namespace

QString TakeName(std::size_t take) { return QStringLiteral("Aufnahme %1").arg(take + 1); }

QString RecordingName(std::string_view recording) {
  // The view need not end in a zero byte, so its size is passed along. Only the last path part is
  // kept: "takes/b.wav" gives "b.wav".
  return QFileInfo(QString::fromUtf8(recording.data(), static_cast<qsizetype>(recording.size())))
      .fileName();
}

ListedProgram ListMergedProgram(const merge::MergedScan& merged, std::size_t shown_takes,
                                double view_rate, const tokens::TokenTables& tokens) {
  const scan::ScannedProgram& program = merged.program;
  const format::Verdict verdict = format::VerdictOf(program.program);
  ListedProgram listed;
  listed.summary = MergedSummary(merged, verdict);
  listed.warning = VerdictWarning(verdict);
  if (merge::CountDisputed(merged) > 0) {
    // The verdict may have left a warning already; the blank parts its sentence from the one about
    // disputed bytes, and an empty warning gets no leading blank.
    if (!listed.warning.isEmpty()) listed.warning += QLatin1Char(' ');
    listed.warning += QStringLiteral(
        "Strittig: die Aufnahmen lesen ein Byte verschieden; die Liste zeigt jeden gelesenen "
        "Code.");
  }
  for (std::size_t k = 0; k < merged.takes.size(); ++k) {
    listed.details.push_back(QStringLiteral("  ") + TakeLine(k, merged.takes[k]));
  }
  // The heading goes in first and the loop below adds one line and one byte per turn, which keeps
  // bytes[k] at listing line k + 1.
  listed.listing.emplace_back(kMergedListingHeader);
  // A program without text leaves the view empty, not showing another program's text.
  listed.text = program.text.value_or(std::string());
  listed.ascii_text = scan::AsciiTextOf(program, tokens);
  listed.not_ok = program.not_ok;
  for (std::size_t k = 0; k < program.program.bytes.size(); ++k) {
    const format::DecodedByte& byte = program.program.bytes[k];
    const std::size_t take = merged.merged.sources[k].take;
    listed.listing.push_back(ListingLine(merged, k));
    ListedByte shown;
    shown.seconds = merge::SecondsOf(merged, k);
    shown.ok = byte.status == format::ByteStatus::kOk;
    shown.repaired = byte.status == format::ByteStatus::kRepaired;
    shown.take = QStringLiteral("Aufn. %1").arg(take + 1);
    // The takes of the recording in view must come first in merged.takes. With shown_takes 2,
    // bytes from takes 0 and 1 are in view and one from take 2 is not; its span stays at the
    // default.
    shown.in_view = take < shown_takes;
    if (shown.in_view) {
      const double rate = merged.takes[take].sample_rate;
      // Sample positions count at the take's own rate and are converted to the view's. Without a
      // positive view_rate the take's rate serves as both, so 44100 is converted to 44100.
      const double to_rate = view_rate > 0 ? view_rate : rate;
      shown.span = ByteSpan{ViewIndexOfFrame(byte.first_sample, rate, to_rate),
                            ViewIndexOfFrame(byte.last_sample, rate, to_rate)};
    }
    listed.bytes.push_back(std::move(shown));
  }
  return listed;
}

}  // namespace taperix::ui
