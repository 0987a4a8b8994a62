/*
 * Formats numbers and file labels for heading lines; a label that holds both a number and a name
 * shows only the number.
 */
#include "cli/heading_text.h"

#include <cstdio>

namespace taperix::cli {

std::string Fixed(double value, int decimals) {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string LabelText(const tokens::FileLabel& label) {
  if (label.number) return ", file number " + std::to_string(*label.number);
  if (label.name) return ", file name \"" + *label.name + "\"";
  return "";
}

}  // namespace taperix::cli
