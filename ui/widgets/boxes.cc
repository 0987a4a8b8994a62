#include "ui/widgets/boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

namespace taperix::ui {

namespace {

// The screen the owner window is on, or the primary one.
QScreen* ScreenOf(const QWidget* owner) {
  if (owner != nullptr && owner->screen() != nullptr) return owner->screen();
  return QGuiApplication::primaryScreen();
}

}  // namespace

void QtBoxPresenter::Present(BoxKind kind, const QString& title, const QString& text,
                             QWidget* owner) {
  QMessageBox box(kind == BoxKind::kError ? QMessageBox::Critical : QMessageBox::NoIcon, title,
                  text, QMessageBox::Ok, owner != nullptr ? owner->window() : nullptr);
  box.setWindowModality(Qt::ApplicationModal);
  if (kind == BoxKind::kMessage) {
    // The message box stands in the middle of the screen, not of the window.
    box.adjustSize();
    if (const QScreen* screen = ScreenOf(owner)) {
      QRect frame = box.frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      box.move(frame.topLeft());
    }
  }
  box.exec();
}

QString ErrorBoxText(const QString& error_text) {
  if (!error_text.isEmpty() && error_text.back() > QLatin1Char('.')) {
    return error_text + QLatin1Char('.');
  }
  return error_text;
}

void Boxes::ShowMessage(const QString& text) const {
  presenter_->Present(BoxKind::kMessage, title_, text, owner_);
}

void Boxes::ShowError(const QString& error_text) const {
  presenter_->Present(BoxKind::kError, title_, ErrorBoxText(error_text), owner_);
}

}  // namespace taperix::ui
