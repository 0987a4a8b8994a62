// The program list: the programs a scan found, one line each, above the code listing; a merged
// program's takes in grey below its line; a program that cannot be trusted in red with a warning
// sign and the reason as its tool-tip. Choosing a line makes its program the document's current
// one. Without a scan's programs the list is hidden. While a take is recorded, its programs are
// added one by one as the live scan finds them.
#ifndef TAPERIX_UI_VIEWS_PROGRAM_LIST_VIEW_H_
#define TAPERIX_UI_VIEWS_PROGRAM_LIST_VIEW_H_

#include <QListWidget>

#include "ui/document.h"

namespace taperix::ui {

class ProgramListView final : public QListWidget {
  Q_OBJECT

 public:
  // Four lines high once shown.
  static constexpr int kHeight = 58;

  ProgramListView(Document& document, QWidget* parent);

 signals:
  // Work started by choosing a line failed with message.
  void failed(const QString& message);

 private:
  void ShowPrograms();
  void ShowCurrentProgram();

  Document& document_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_PROGRAM_LIST_VIEW_H_
