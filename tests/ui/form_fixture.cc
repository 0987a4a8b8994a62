/*
 * Sets up a scratch folder with the chosen token tables, enters it and creates the window there;
 * the destructor undoes this in reverse.
 */
#include "tests/ui/form_fixture.h"

#include <QDir>
#include <filesystem>

namespace taperix::testing {

FormFixture::FormFixture(Tables tables) : previous_dir_(QDir::currentPath()) {
  std::filesystem::create_directory(folder_ / "Daten");
  if (tables != Tables::kNone) folder_.Write("Daten/code.csv", std::string_view(kCodeTableText));
  if (tables == Tables::kBoth) folder_.Write("Daten/Alpha.csv", std::string_view(kAlphaTableText));
  QDir::setCurrent(QString::fromStdString(folder_.path().string()));
  form_ = std::make_unique<ui::TForm1>(&presenter_);
}

FormFixture::~FormFixture() {
  // The window goes first, while its folder is still the current directory.
  form_.reset();
  QDir::setCurrent(previous_dir_);
}

}  // namespace taperix::testing
