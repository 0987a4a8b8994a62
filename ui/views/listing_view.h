// The code listing: the header line, then one line per byte of the document's current program.
// Bytes that are not ok have red lines, bytes repaired by their parity amber ones (not ok either,
// but most likely right), the selected byte a blue one. A click on a line selects its
// byte (the header line only clears the selection); a byte selected in the waveform brings its
// line into sight.
#ifndef TAPERIX_UI_VIEWS_LISTING_VIEW_H_
#define TAPERIX_UI_VIEWS_LISTING_VIEW_H_

#include <QPlainTextEdit>
#include <QStringList>

#include "ui/document.h"

namespace taperix::ui {

class ListingView final : public QPlainTextEdit {
  Q_OBJECT

 public:
  ListingView(Document& document, QWidget* parent);

  // The listing's lines, in order.
  QStringList Lines() const;
  // What a click on line `line` (0 is the header) does: its byte becomes the selection.
  void SelectLine(int line);

 signals:
  // Work started by a click on the listing failed with message.
  void failed(const QString& message);

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void ShowCurrentProgram();
  void ShowSelection(SelectedFrom from);
  // Colours the lines: not-ok bytes red, repaired ones amber, the selected one blue.
  void MarkLines();

  Document& document_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_VIEWS_LISTING_VIEW_H_
