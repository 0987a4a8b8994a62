// Pieces of the heading lines the scan and merge commands print for a program.
#ifndef TAPERIX_CLI_HEADING_TEXT_H_
#define TAPERIX_CLI_HEADING_TEXT_H_

#include <string>

#include "tokens/file_name.h"

namespace taperix::cli {

// value with decimals digits after the point ("1.030" for a speed).
std::string Fixed(double value, int decimals);

// ', file name "ABab12"' or ", file number 123"; nothing when the leading bytes tell neither.
std::string LabelText(const tokens::FileLabel& label);

}  // namespace taperix::cli

#endif  // TAPERIX_CLI_HEADING_TEXT_H_
