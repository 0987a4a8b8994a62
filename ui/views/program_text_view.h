// The program text: the document's current program as text, which the user may edit before Save
// as recording. Its pop-up menu holds the view's own entries, then "Als ASCII kopieren", an action
// the view keeps enabled only while the current program has an ASCII text to copy.
#ifndef TAPERIX_UI_VIEWS_PROGRAM_TEXT_VIEW_H_
#define TAPERIX_UI_VIEWS_PROGRAM_TEXT_VIEW_H_

#include <QTextEdit>
#include <memory>

#include "ui/document.h"

class QAction;
class QMenu;

namespace taperix::ui {

class ProgramTextView final : public QTextEdit {
  Q_OBJECT

 public:
  ProgramTextView(const Document& document, QWidget* parent);

  // "Als ASCII kopieren" (Ctrl+Shift+C); the window runs the command when it is triggered.
  QAction* copy_ascii_action() const { return copy_ascii_action_; }
  // The pop-up menu for a click at position: the view's own entries, then the ASCII entry.
  std::unique_ptr<QMenu> Menu(const QPoint& position);
  // Puts the cursor at line and column (counted from 1, kept inside the line) and the focus on
  // the view: where Save as recording found an error.
  void ShowPosition(int line, int column);

 private:
  void ShowCurrentProgram();
  void UpdateCopyAsAscii();

  const Document& document_;
  QAction* copy_ascii_action_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_PROGRAM_TEXT_VIEW_H_
