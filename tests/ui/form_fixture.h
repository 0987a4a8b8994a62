// A main window started in a scratch folder, with its boxes recorded instead of shown.
#ifndef TAPERIX_TESTS_UI_FORM_FIXTURE_H_
#define TAPERIX_TESTS_UI_FORM_FIXTURE_H_

#include <QString>
#include <memory>
#include <vector>

#include "tests/support/temp_dir.h"
#include "ui/boxes.h"
#include "ui/tform1.h"

namespace taperix::testing {

// Records every box and returns at once, as if the user had pressed OK.
class RecordingPresenter final : public ui::BoxPresenter {
 public:
  struct Box {
    ui::BoxKind kind;
    QString title;
    QString text;
  };

  void Present(ui::BoxKind kind, const QString& title, const QString& text,
               QWidget* /*owner*/) override {
    boxes.push_back(Box{kind, title, text});
  }

  std::vector<Box> boxes;
};

// Which token tables the scratch folder's Daten folder holds.
enum class Tables { kBoth, kCodeOnly, kNone };

// The lines of the two token tables the fixture writes.
inline constexpr const char* kCodeTableText = "65,x,PRINT\n66,,GOTO\n43,,\n";
inline constexpr const char* kAlphaTableText = "65,,A\n66,,B\n43,,\n";

// Makes a scratch folder with the chosen tables, makes it the current directory, and creates the
// window there. Restores the current directory when it ends.
class FormFixture {
 public:
  explicit FormFixture(Tables tables = Tables::kBoth);
  ~FormFixture();
  FormFixture(const FormFixture&) = delete;
  FormFixture& operator=(const FormFixture&) = delete;

  ui::TForm1& form() { return *form_; }
  const TempDir& folder() const { return folder_; }
  RecordingPresenter& presenter() { return presenter_; }

 private:
  TempDir folder_;
  QString previous_dir_;
  RecordingPresenter presenter_;
  std::unique_ptr<ui::TForm1> form_;
};

}  // namespace taperix::testing

#endif  // TAPERIX_TESTS_UI_FORM_FIXTURE_H_
