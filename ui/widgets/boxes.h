// The two boxes the program shows, and the one place where the commands' errors end up.
//
// How the window's code uses them:
//  * Message box (Boxes::ShowMessage): a fixed text with one OK button, no icon, modal, centred
//    on the screen, captioned with the application's title. The Open command's three format
//    messages use it: window.boxes().ShowMessage(QStringLiteral("Wave ist nicht in Mono!")).
//  * Standard error box (Boxes::ShowError): an error icon and one OK button, modal, captioned
//    with the application's title; the text gets a full stop when its last character sorts
//    after ".". Commands never call it themselves: they throw a std::exception whose what() is
//    the message in UTF-8, and MainWindow::Guard (main_window.h), which every event goes through,
//    shows it and lets the program carry on.
//
// What actually puts a box on the screen is a BoxPresenter. The program uses QtBoxPresenter;
// tests hand the window a presenter that records the boxes and returns at once.
#ifndef TAPERIX_UI_WIDGETS_BOXES_H_
#define TAPERIX_UI_WIDGETS_BOXES_H_

#include <QString>
#include <utility>

class QWidget;

namespace taperix::ui {

enum class BoxKind { kMessage, kError };

// Shows one box and returns when the user has closed it.
class BoxPresenter {
 public:
  virtual ~BoxPresenter() = default;
  virtual void Present(BoxKind kind, const QString& title, const QString& text, QWidget* owner) = 0;
};

// Real modal boxes over QMessageBox.
class QtBoxPresenter final : public BoxPresenter {
 public:
  void Present(BoxKind kind, const QString& title, const QString& text, QWidget* owner) override;
};

// The text of the standard error box: the error's text, with "." appended when its last
// character sorts after "." (so "geöffnet werden" gains one, "Fehler!" and "Ende." do not).
QString ErrorBoxText(const QString& error_text);

// The two boxes of one window, captioned with the application's title.
class Boxes {
 public:
  // presenter must outlive this object; owner is the window the boxes belong to (may be null).
  Boxes(BoxPresenter& presenter, QString title, QWidget* owner = nullptr)
      : presenter_(&presenter), title_(std::move(title)), owner_(owner) {}

  void ShowMessage(const QString& text) const;
  void ShowError(const QString& error_text) const;

  const QString& title() const { return title_; }

 private:
  BoxPresenter* presenter_;
  QString title_;
  QWidget* owner_;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_WIDGETS_BOXES_H_
