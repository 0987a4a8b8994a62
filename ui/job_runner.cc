#include "ui/job_runner.h"

#include <QMetaObject>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>
#include <exception>
#include <stdexcept>

namespace taperix::ui {

void JobRunner::Progress::Report(double fraction) {
  const int percent = static_cast<int>(100 * std::clamp(fraction, 0.0, 1.0));
  if (percent == last_percent_) return;
  last_percent_ = percent;
  report_(percent);
}

JobRunner::JobRunner(QObject* parent) : QObject(parent) {
  connect(&watcher_, &QFutureWatcher<Finish>::finished, this, &JobRunner::OnFinished);
}

JobRunner::~JobRunner() {
  if (!running_) return;
  cancel_->store(true);
  // The worker reads what its job captured; it must be done before anything it refers to goes.
  watcher_.disconnect(this);
  watcher_.waitForFinished();
}

bool JobRunner::Start(const QString& name, Work work) {
  if (running_) return false;
  running_ = true;
  name_ = name;
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  emit runningChanged(true);
  emit progress(name_, 0);

  // Progress crosses to this thread as a queued call; a report that arrives after the runner is
  // gone is dropped.
  QPointer<JobRunner> self(this);
  auto report = [self, name](int percent) {
    QMetaObject::invokeMethod(
        self.data(),
        [self, name, percent] {
          if (self && self->running_) emit self->progress(name, percent);
        },
        Qt::QueuedConnection);
  };
  std::shared_ptr<const std::atomic<bool>> cancel = cancel_;
  watcher_.setFuture(QtConcurrent::run([work = std::move(work), report, cancel]() -> Finish {
    Progress progress(report, cancel);
    try {
      return work(progress);
    } catch (const std::exception& error) {
      // Rethrown on the user-interface thread, where the window reports its errors.
      return [message = std::string(error.what())] { throw std::runtime_error(message); };
    }
  }));
  return true;
}

void JobRunner::Cancel() {
  if (running_) cancel_->store(true);
}

void JobRunner::OnFinished() {
  const Finish finish = watcher_.result();
  try {
    if (finish) finish();
  } catch (const std::exception& error) {
    running_ = false;
    emit runningChanged(false);
    emit failed(QString::fromUtf8(error.what()));
    return;
  }
  running_ = false;
  emit runningChanged(false);
}

}  // namespace taperix::ui
