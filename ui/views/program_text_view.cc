#include "ui/views/program_text_view.h"

#include <QAction>
#include <QMenu>
#include <QTextBlock>
#include <QTextCursor>
#include <algorithm>

#include "ui/views/view_style.h"

namespace taperix::ui {

ProgramTextView::ProgramTextView(const Document& document, QWidget* parent)
    : QTextEdit(parent),
      document_(document),
      copy_ascii_action_(new QAction(QStringLiteral("Als ASCII kopieren"), this)) {
  setObjectName(QStringLiteral("program_text_view"));
  SetBaseColour(this, MoneyGreen());
  setLineWrapMode(QTextEdit::WidgetWidth);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setTabChangesFocus(true);

  copy_ascii_action_->setObjectName(QStringLiteral("copy_ascii_action"));
  copy_ascii_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copy_ascii_action_->setEnabled(false);
  // The view's own menu is made afresh each time, so that its entries (undo, paste, ...) fit
  // the moment; the ASCII entry joins it at its end.
  setContextMenuPolicy(Qt::CustomContextMenu);
  connect(this, &QTextEdit::customContextMenuRequested, this, [this](const QPoint& position) {
    const std::unique_ptr<QMenu> menu = Menu(position);
    menu->exec(viewport()->mapToGlobal(position));
  });

  // Nothing decoded from the last recording may stand.
  connect(&document_, &Document::recordingChanged, this, [this] { clear(); });
  connect(&document_, &Document::programsChanged, this, [this] { UpdateCopyAsAscii(); });
  connect(&document_, &Document::currentProgramChanged, this, [this] { ShowCurrentProgram(); });
}

std::unique_ptr<QMenu> ProgramTextView::Menu(const QPoint& position) {
  std::unique_ptr<QMenu> menu(createStandardContextMenu(position));
  menu->addSeparator();
  menu->addAction(copy_ascii_action_);
  return menu;
}

void ProgramTextView::ShowPosition(int line, int column) {
  const QTextBlock block = document()->findBlockByNumber(line - 1);
  QTextCursor cursor(block);
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor,
                      std::min(std::max(column - 1, 0), block.length() - 1));
  setTextCursor(cursor);
  setFocus();
}

void ProgramTextView::ShowCurrentProgram() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr) {
    clear();
  } else if (program->text) {
    // A program without a text of its own leaves what the view shows.
    setPlainText(QString::fromStdString(*program->text));
  }
  UpdateCopyAsAscii();
}

void ProgramTextView::UpdateCopyAsAscii() {
  const ListedProgram* program = document_.CurrentProgram();
  copy_ascii_action_->setEnabled(program != nullptr && program->ascii_text.has_value());
}

}  // namespace taperix::ui
