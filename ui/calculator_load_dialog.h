// The dialog of "In den Rechner laden": what to press on the calculator first (only what the
// machines' documentation says, and plainly where it says nothing), the encoder's level with what
// a too quiet or too loud signal does, and the playback of the program's recording through the
// system's sound output with a progress bar and Stop. Not modal: the window stays usable while
// it plays.
#ifndef TAPERIX_UI_CALCULATOR_LOAD_DIALOG_H_
#define TAPERIX_UI_CALCULATOR_LOAD_DIALOG_H_

#include <QDialog>
#include <cstdint>
#include <functional>
#include <vector>

#include "ui/sound_output.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace taperix::ui {

// What the guide and the help say, for the dialog and for tests that read them.
QString CalculatorLoadGuide();
QString CalculatorLoadLevelHelp();

class CalculatorLoadDialog final : public QDialog {
  Q_OBJECT

 public:
  // The program's recording at an encoder level (0, 127]: unsigned 8-bit mono at 11025 Hz.
  using Encoder = std::function<std::vector<std::uint8_t>(double level)>;

  CalculatorLoadDialog(Encoder encode, QWidget* parent = nullptr);

  QSpinBox* level_box() const { return level_box_; }
  QPushButton* play_button() const { return play_button_; }
  QPushButton* stop_button() const { return stop_button_; }
  QProgressBar* progress_bar() const { return progress_bar_; }
  QLabel* state_label() const { return state_label_; }
  SoundOutput& output() { return output_; }

 private:
  void Play();
  void ShowPlaying(bool playing);

  Encoder encode_;
  SoundOutput output_;
  QSpinBox* level_box_;
  QPushButton* play_button_;
  QPushButton* stop_button_;
  QProgressBar* progress_bar_;
  QLabel* state_label_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_CALCULATOR_LOAD_DIALOG_H_
