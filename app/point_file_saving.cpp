#include "point_file_saving.h"

#include <QThread>
#include <algorithm>
#include <cerrno>
#include <new>

#include "shown_path.h"

namespace {

// The worker's sink: counts what reaches the file, and refuses everything once cancelled.
class TWatchedSink : public lumivex::TByteSink {
 public:
  TWatchedSink(lumivex::TByteSink& sink, const std::atomic<bool>& cancel,
               std::atomic<std::uint64_t>& written)
      : sink_(sink), cancel_(cancel), written_(written) {}
  bool Write(std::string_view bytes) override {
    if (cancel_ || !sink_.Write(bytes)) return false;
    written_ += bytes.size();
    return true;
  }

 private:
  lumivex::TByteSink& sink_;
  const std::atomic<bool>& cancel_;
  std::atomic<std::uint64_t>& written_;
};

}  // namespace

TPointFileSaving::TPointFileSaving(QWidget* window, unsigned stackSize)
    : stackSize_(stackSize), busy_(window) {
  connect(&busy_, &TBusyWindow::CancelAsked, this, &TPointFileSaving::Cancel);
}

TPointFileSaving::~TPointFileSaving() {
  if (thread_ == nullptr) return;
  cancel_ = true;
  thread_->wait();
  delete thread_;
}

bool TPointFileSaving::Start(const std::string& path, TContent content, std::uint64_t expectedBytes,
                             lumivex::TFileOperations& files) {
  if (thread_ != nullptr) return false;
  cancel_ = false;
  written_ = 0;
  expected_ = expectedBytes;
  result_ = {};
  thread_ = QThread::create([this, path, content = std::move(content), &files] {
    try {
      result_ = lumivex::WriteFileSafely(
          path,
          [&](lumivex::TByteSink& sink) {
            // A second writing (after the temporary file ran out of room) starts from nothing.
            written_ = 0;
            TWatchedSink watched(sink, cancel_, written_);
            return content(watched);
          },
          files);
    } catch (const std::bad_alloc&) {
      result_ = {lumivex::TSafeWriteOutcome::Failed, ENOMEM};
    }
  });
  thread_->setStackSize(stackSize_);
  // Queued: finished comes from the worker, the end is told on this object's thread.
  connect(thread_, &QThread::finished, this, &TPointFileSaving::WorkerEnded, Qt::QueuedConnection);
  thread_->start();
  // A worker that has already ended did start; one that neither runs nor has ended never will.
  if (!thread_->isRunning() && !thread_->isFinished()) {
    delete thread_;
    thread_ = nullptr;
    return false;
  }
  busy_.Begin(
      {QStringLiteral("DlgEnregistrement"),
       QStringLiteral("Enregistrement du fichier \"") + ShownName(path) + QStringLiteral("\"…"),
       [this] { return Progress(); }});
  return true;
}

double TPointFileSaving::Progress() const {
  if (expected_ == 0) return 0.0;
  return std::min(1.0, static_cast<double>(written_) / static_cast<double>(expected_));
}

void TPointFileSaving::WorkerEnded() {
  if (thread_ == nullptr) return;
  thread_->wait();
  delete thread_;
  thread_ = nullptr;
  busy_.Finish();
  emit Ended(result_, cancel_);
}
