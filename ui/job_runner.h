// Runs the window's long work (Analyse, Import, Scan) off the user-interface thread, one job at a
// time, with progress and cancel.
//
// A job is a function that runs on a worker thread and returns what to do with its result: a
// Finish that the runner then calls on the user-interface thread, where it may touch the document
// and the widgets. The worker itself touches neither; it sees only what it captured and its
// Progress. Cancel (Esc) raises the job's flag; a job that honours it returns early and its Finish
// says so. A Finish that throws reports its message through failed().
#ifndef TAPERIX_UI_JOB_RUNNER_H_
#define TAPERIX_UI_JOB_RUNNER_H_

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace taperix::ui {

class JobRunner final : public QObject {
  Q_OBJECT

 public:
  // What a running job sees: where to report how far it got, and whether it should stop.
  class Progress {
   public:
    Progress(std::function<void(int)> report, std::shared_ptr<const std::atomic<bool>> cancel)
        : report_(std::move(report)), cancel_(std::move(cancel)) {}
    // fraction 0..1 of the work; the runner passes on whole percents only when they change.
    void Report(double fraction);
    bool Cancelled() const { return cancel_->load(); }
    // The flag itself, for core routines that check it between blocks.
    const std::atomic<bool>* cancel_flag() const { return cancel_.get(); }

   private:
    std::function<void(int)> report_;
    std::shared_ptr<const std::atomic<bool>> cancel_;
    int last_percent_ = -1;
  };

  using Finish = std::function<void()>;
  using Work = std::function<Finish(Progress&)>;

  explicit JobRunner(QObject* parent = nullptr);
  // Cancels a running job and waits for its worker; its Finish is not called.
  ~JobRunner() override;
  JobRunner(const JobRunner&) = delete;
  JobRunner& operator=(const JobRunner&) = delete;

  // Starts work on a worker thread; false (and nothing started) while another job runs. name is
  // what progress() reports, e.g. "Scan".
  bool Start(const QString& name, Work work);
  // Asks the running job to stop; harmless when none runs.
  void Cancel();
  bool Running() const { return running_; }

 signals:
  // A job started or ended (after its Finish ran).
  void runningChanged(bool running);
  // How far the running job got, in whole percents, first 0.
  void progress(const QString& name, int percent);
  // A job's work or its Finish threw; the text is the exception's message.
  void failed(const QString& message);

 private:
  void OnFinished();

  QFutureWatcher<Finish> watcher_;
  std::shared_ptr<std::atomic<bool>> cancel_;
  QString name_;
  bool running_ = false;
};

}  // namespace taperix::ui

#endif  // TAPERIX_UI_JOB_RUNNER_H_
