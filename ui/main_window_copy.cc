// "Als ASCII kopieren": the current program's text in the FX-603P's ASCII spellings on the
// clipboard, for a PC keyboard, an editor or a mail that takes nothing but 7-bit characters. It is
// offered in the program text's own pop-up menu, below that view's copy entries.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTextEdit>

#include "ui/main_window.h"

namespace taperix::ui {

void MainWindow::CreateCopyAsAsciiAction() {
  copy_ascii_action_ = new QAction(QStringLiteral("Als ASCII kopieren"), this);
  copy_ascii_action_->setObjectName(QStringLiteral("copy_ascii_action"));
  copy_ascii_action_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
  copy_ascii_action_->setEnabled(false);
  // Added to the window, so that its shortcut works wherever the focus is.
  addAction(copy_ascii_action_);
  connect(copy_ascii_action_, &QAction::triggered, this,
          [this] { Guard([this] { CopyAsAscii(); }); });
  // The view's own menu is made afresh each time, so that its entries (undo, paste, ...) fit
  // the moment; the ASCII entry joins it at its end.
  program_text_view_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(program_text_view_, &QTextEdit::customContextMenuRequested, this,
          [this](const QPoint& position) {
            const std::unique_ptr<QMenu> menu = ProgramTextMenu(position);
            menu->exec(program_text_view_->viewport()->mapToGlobal(position));
          });
}

std::unique_ptr<QMenu> MainWindow::ProgramTextMenu(const QPoint& position) {
  std::unique_ptr<QMenu> menu(program_text_view_->createStandardContextMenu(position));
  menu->addSeparator();
  menu->addAction(copy_ascii_action_);
  return menu;
}

void MainWindow::UpdateCopyAsAscii() {
  const ListedProgram* program = document_.CurrentProgram();
  copy_ascii_action_->setEnabled(program != nullptr && program->ascii_text.has_value());
}

void MainWindow::CopyAsAscii() {
  const ListedProgram* program = document_.CurrentProgram();
  if (program == nullptr || !program->ascii_text) return;
  QApplication::clipboard()->setText(QString::fromLatin1(*program->ascii_text));
  ShowStatus(QStringLiteral("Programmtext als ASCII kopiert"));
}

}  // namespace taperix::ui
