/*
 * Turns a std::exception from work into a report and false; other exception types pass through to
 * the caller.
 */
#include "ui/guard.h"

#include <exception>

namespace taperix::ui {

bool RunGuarded(const std::function<void()>& work,
                const std::function<void(const QString& message)>& report) {
  try {
    work();
    return true;
  } catch (const std::exception& error) {
    report(QString::fromUtf8(error.what()));
    return false;
  }
}

}  // namespace taperix::ui
