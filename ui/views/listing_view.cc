#include "ui/views/listing_view.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <optional>
#include <string>
#include <vector>

#include "tokens/listing.h"
#include "ui/guard.h"
#include "ui/views/view_style.h"

namespace taperix::ui {

ListingView::ListingView(Document& document, QWidget* parent)
    : QPlainTextEdit(parent), document_(document) {
  setObjectName(QStringLiteral("listing_view"));
  setFont(ListingFont());
  SetBaseColour(this, MoneyGreen());
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setPlainText(QString::fromUtf8(tokens::kListingHeader));
  // Tab moves on to the next control, as in every dialog-like window; it types no tab.
  setTabChangesFocus(true);

  connect(&document_, &Document::recordingChanged, this, [this] {
    // Nothing decoded from the last recording may stand.
    clear();
    setExtraSelections({});
  });
  connect(&document_, &Document::currentProgramChanged, this, [this] { ShowCurrentProgram(); });
  connect(&document_, &Document::selectionChanged, this,
          [this](SelectedFrom from) { ShowSelection(from); });
}

QStringList ListingView::Lines() const { return toPlainText().split(QLatin1Char('\n')); }

void ListingView::SelectLine(int line) {
  std::optional<std::size_t> byte;
  if (line >= 1) byte = static_cast<std::size_t>(line - 1);
  document_.SelectByte(byte, SelectedFrom::kListing);
}

void ListingView::mouseReleaseEvent(QMouseEvent* event) {
  // The click has put the cursor on its line already.
  RunGuarded([this] { SelectLine(textCursor().blockNumber()); },
             [this](const QString& message) { emit failed(message); });
  QPlainTextEdit::mouseReleaseEvent(event);
}

void ListingView::ShowCurrentProgram() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) {
    // Nothing from an earlier recording or result may stand as this one's.
    clear();
  } else {
    QStringList text;
    text.reserve(static_cast<qsizetype>(program->listing.size()));
    for (const std::string& line : program->listing) text.append(QString::fromStdString(line));
    setPlainText(text.join(QLatin1Char('\n')));
  }
  MarkLines();
}

void ListingView::ShowSelection(SelectedFrom from) {
  MarkLines();
  const ListedByte* byte = document_.SelectedByte();
  if (byte == nullptr || !byte->in_view || from != SelectedFrom::kWaveform) return;
  // The waveform stays where it was clicked; the listing brings the byte's line into sight.
  const int line = static_cast<int>(*document_.selected_byte()) + 1;
  setTextCursor(QTextCursor(document()->findBlockByNumber(line)));
  centerCursor();
}

void ListingView::MarkLines() {
  QList<QTextEdit::ExtraSelection> marks;
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) {
    setExtraSelections(marks);
    return;
  }
  auto mark_line = [&](std::size_t byte, const QColor& colour) {
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(document()->findBlockByNumber(static_cast<int>(byte) + 1));
    mark.format.setBackground(colour);
    mark.format.setProperty(QTextFormat::FullWidthSelection, true);
    marks.append(mark);
  };
  for (std::size_t k = 0; k < program->bytes.size(); ++k) {
    const ListedByte& byte = program->bytes[k];
    if (byte.repaired) {
      mark_line(k, QColor(255, 210, 130));
    } else if (!byte.ok) {
      mark_line(k, QColor(255, 150, 150));
    }
  }
  // The selected line last, so that it shows over a red or amber one.
  if (const auto selected = document_.selected_byte()) mark_line(*selected, QColor(150, 180, 255));
  setExtraSelections(marks);
}

}  // namespace taperix::ui
