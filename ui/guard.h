// How every event's work meets its errors: the work throws a std::exception with the message as
// UTF-8 in what(), and the event's handler hands that message on (the window shows it in the
// standard error box) and the program carries on.
#ifndef TAPERIX_UI_GUARD_H_
#define TAPERIX_UI_GUARD_H_

#include <QString>
#include <functional>

namespace taperix::ui {

// Runs work; the message of a std::exception that escapes goes to report. False when work failed.
bool RunGuarded(const std::function<void()>& work,
                const std::function<void(const QString& message)>& report);

}  // namespace taperix::ui

#endif  // TAPERIX_UI_GUARD_H_
