// The decoders' results as the window's views show them: the one place where the window reads the
// core's result types, so that the document and the views depend only on ListedProgram.
#ifndef TAPERIX_UI_LISTED_PROGRAM_H_
#define TAPERIX_UI_LISTED_PROGRAM_H_

#include <vector>

#include "analysis/analysis.h"
#include "scan/scan_file.h"
#include "tokens/token_table.h"
#include "ui/document.h"
#include "wave/wave_header.h"

namespace taperix::ui {

// " „CALC12“" for an FX-602P/603P file name, " Nr. 123" for an FX-502P file number; nothing
// where the leading bytes hold neither, or only blanks.
QString FileLabelText(const tokens::FileLabel& label);
// The verdict as the program list's line ends with it (", beschädigt"); nothing for ok.
QString VerdictText(format::Verdict verdict);
// Why a program with this verdict cannot be trusted (the list's tool-tip); nothing for ok.
QString VerdictWarning(format::Verdict verdict);

// Analyse's one program: its listing, its text as Analyse leaves it for the view (and in ASCII),
// and each decoded step's samples (header is the one analysed).
ListedProgram ListAnalysedProgram(const analysis::AnalyseResult& result, const wave::WaveHeader& header,
                                  const tokens::TokenTables& tokens);

// The scan's programs, each with the program list's summary line: its file name or number where
// the leading bytes hold one, and, for a program that is not ok, its verdict in the line and the
// reason in the warning. The scan counts frames of the original recording; view_rate is the rate
// of what the view shows (0: the original's).
// One of them, numbered number (from 1) in the list; original_rate is the scanned recording's.
ListedProgram ListScannedProgram(const scan::ScannedProgram& scanned, int number,
                                 double original_rate, double view_rate, const tokens::TokenTables& tokens);
std::vector<ListedProgram> ListScannedPrograms(const scan::ScanFileResult& scan, double view_rate,
                                               const tokens::TokenTables& tokens);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_LISTED_PROGRAM_H_
