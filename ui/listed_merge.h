// A merge of takes as the views show it: one program whose listing names each byte's take, the
// takes as lines below it in the program list, and only the bytes of the recording the view
// shows tied to the waveform.
#ifndef TAPERIX_UI_LISTED_MERGE_H_
#define TAPERIX_UI_LISTED_MERGE_H_

#include <QString>
#include <cstddef>
#include <span>
#include <string_view>

#include "merge/merged_scan.h"
#include "tokens/token_table.h"
#include "ui/document.h"

namespace taperix::ui {

// The merged listing's first line: the scan's, with the take in place of the time. The bytes'
// times are in different recordings, and the listing has room for one of the two columns; the
// status bar shows a selected byte's time with its take.
inline constexpr std::string_view kMergedListingHeader =
    "Step: Bin      Hex Code        Aufn.  Status";

// "Aufnahme 2": take index (counted from 0) as the window names it.
QString TakeName(std::size_t take);

// The merged program: its summary says how many takes it was merged from, its details list the
// takes (recording, program, start, speed, bytes, not ok), and each listing line shows the byte's
// take's number and, where not ok, its status (for a disputed byte every code the takes read,
// "0C/22"); each byte keeps its time in its own recording. The first shown_takes takes are
// from the recording the view shows at view_rate (0: the recording's own); only their bytes are in
// view.
ListedProgram ListMergedProgram(const merge::MergedScan& merged, std::size_t shown_takes,
                                double view_rate, const tokens::TokenTables& tokens);

// The file name of a take's recording, as the window shows it: without its folders.
QString RecordingName(std::string_view recording);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_LISTED_MERGE_H_
