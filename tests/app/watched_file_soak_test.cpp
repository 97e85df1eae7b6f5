// A watched file rewritten ten times a second for ten seconds, every other time by a rename over
// it, as a simulation writing its state would: the window follows within a second, never goes a
// second without a new read, keeps its memory and answers a click at once.
#include <fcntl.h>
#include <unistd.h>

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "window_fixture.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the address sanitizer with a macro of its own, Clang answers through
// __has_feature. Both end in LUMIVEX_ASAN, on which the test skips itself.
#define LUMIVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The question stands in an #if of its own because a compiler without __has_feature could not
// parse the call, even behind a defined() on the same line.
#define LUMIVEX_ASAN 1
#endif
#endif

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr std::uint32_t BasePoints = 20000;
constexpr int Writes = 100;
// 100 writes 100 ms apart make the ten seconds of the run.
constexpr milliseconds WriteInterval{100};

// Bytes of this process in memory.
std::uint64_t ResidentBytes() {
  // The second field of statm is the resident size in pages, hence the product with the page size
  // below. If the file cannot be read, the result is 0.
  std::ifstream statm("/proc/self/statm");
  std::uint64_t size = 0;
  std::uint64_t resident = 0;
  statm >> size >> resident;
  return resident * static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Writes version `version` of the file: the base points and the first `version` extra lines,
// so that its count tells it. Nothing is allocated: the writer's memory stays out of the
// window's figures.
bool WriteVersion(const std::string& path, int flags, const std::string& base,
                  const std::vector<std::string_view>& extras, int version) {
  const int fd = ::open(path.c_str(), flags, 0600);
  if (fd < 0) return false;
  // A short write counts as a failure; it is not taken up again where it stopped.
  bool written = ::write(fd, base.data(), base.size()) == static_cast<ssize_t>(base.size());
  if (version > 0) {
    // The views in `extras` must lie end to end in one buffer: the run from the start of the first
    // to the end of number `version` then goes out in one write. For version 3 that is three lines
    // of 10 bytes, "0.5 0.5 0\n" and its like, so 30 bytes.
    const std::size_t bytes = static_cast<std::size_t>(
        extras[version - 1].data() + extras[version - 1].size() - extras[0].data());
    written = written && ::write(fd, extras[0].data(), bytes) == static_cast<ssize_t>(bytes);
  }
  // The close comes first in the condition so that the descriptor is given back even after a
  // failed write.
  return ::close(fd) == 0 && written;
}

// A click on `button` as the system would queue it: handled when the event loop comes to it.
void PostClick(QToolButton* button) {
  const QPointF at = QPointF(button->rect().center());
  const QPointF global = QPointF(button->mapToGlobal(button->rect().center()));
  // The event queue takes ownership of a posted event and deletes it, so both events are made with
  // new and not freed here.
  QCoreApplication::postEvent(
      button, new QMouseEvent(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                              Qt::NoModifier));
  QCoreApplication::postEvent(
      button, new QMouseEvent(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton,
                              Qt::NoModifier));
}

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class WatchedFileSoakTest : public WindowTest {};

TEST_F(WatchedFileSoakTest, AFileRewrittenTenTimesASecondIsFollowedAndTheWindowStaysQuick) {
#ifdef LUMIVEX_ASAN
  GTEST_SKIP() << "the sanitizers' own memory and slowness say nothing of the window's";
#endif
  std::string base;
  for (std::uint32_t i = 0; i < BasePoints; ++i)
    base += std::to_string(i % 97) + ".25 " + std::to_string(i % 89) + ".5 " +
            std::to_string(i / 200) + "\n";
  // Written one after the other, extras[k] being line k.
  std::string extraLines;
  for (int i = 0; i < Writes; ++i) extraLines += "0.5 0.5 " + std::to_string(i) + "\n";
  std::vector<std::string_view> extras;
  // The views are taken once extraLines is complete: appending to it later could move its buffer
  // and leave them dangling.
  for (std::size_t at = 0; at < extraLines.size();) {
    const std::size_t end = extraLines.find('\n', at) + 1;
    extras.emplace_back(extraLines.data() + at, end - at);
    at = end;
  }
  const std::string path = QFile::encodeName(appDir.filePath("sim.xyz")).toStdString();
  // In the same directory as the file, so that the rename stays within one file system and
  // replaces the file in one step.
  const std::string next = path + ".next";
  ASSERT_TRUE(WriteVersion(path, O_WRONLY | O_CREAT | O_TRUNC, base, extras, 0));
  window->OpenPointFile(path);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 20000));
  // A read brings a table of its own, so a changed address tells that the first watched read is
  // in, though the count is still 20000.
  const lumivex::TPoint3D* opened = window->Scene().Points.data();
  Control<QAction>("AcSuivre")->trigger();
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->Scene().Points.data() != opened; }, 5000));
  QCoreApplication::processEvents();
  // The reference is taken after the first watched read, so what the watch itself needs is already
  // counted in it.
  const std::uint64_t residentAtFirstRead = ResidentBytes();

  std::atomic<bool> writerDone{false};
  std::atomic<bool> writeFailed{false};
  // Not atomic: the writer thread sets it, and the test reads it after join(), which orders the
  // two.
  Clock::time_point lastWrite;
  const Clock::time_point start = Clock::now();
  std::thread writer([&] {
    for (int version = 1; version <= Writes; ++version) {
      // The times are counted from `start`, so a slow write does not push back the ones after it.
      std::this_thread::sleep_until(start + version * WriteInterval);
      // Even versions are made under the other name and renamed into place, odd ones truncate the
      // file itself, so a read may fall on a half-written file.
      const bool ok =
          version % 2 == 0
              ? WriteVersion(next, O_WRONLY | O_CREAT | O_TRUNC, base, extras, version) &&
                    std::rename(next.c_str(), path.c_str()) == 0
              : WriteVersion(path, O_WRONLY | O_TRUNC, base, extras, version);
      if (!ok) writeFailed = true;
      lastWrite = Clock::now();
    }
    writerDone = true;
  });

  std::vector<Clock::time_point> shown{start};  // when each new version came in
  std::uint32_t shownCount = window->Scene().PointCount;
  double slowestClick = 0.0;
  int clicks = 0;
  std::optional<Clock::time_point> clickPosted;
  QString zoomBeforeClick;
  Clock::time_point nextClick = start + milliseconds(250);
  // The ten seconds of writing and five more, so that a version that never comes ends the loop
  // instead of hanging it.
  const Clock::time_point giveUp = start + Writes * WriteInterval + std::chrono::seconds(5);
  while (Clock::now() < giveUp) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const Clock::time_point now = Clock::now();
    if (window->Scene().PointCount != shownCount) {
      shownCount = window->Scene().PointCount;
      shown.push_back(now);
    }
    // The change of the zoom text marks the click as handled, so its time includes the wait in the
    // event queue.
    if (clickPosted && Text("EdZoom") != zoomBeforeClick) {
      slowestClick = std::max(slowestClick, Seconds(now - *clickPosted));
      clickPosted.reset();
      ++clicks;
    }
    if (!clickPosted && now >= nextClick) {
      zoomBeforeClick = Text("EdZoom");
      // In and out in turn: the zoom stays where it was.
      PostClick(Control<QToolButton>(clicks % 2 == 0 ? "SpPlus" : "SpMoins"));
      clickPosted = Clock::now();
      nextClick = now + milliseconds(500);
    }
    if (writerDone && shownCount == BasePoints + Writes) break;
    std::this_thread::sleep_for(milliseconds(1));
  }
  // No ASSERT may stand between the thread's start and this join: it would return from the test
  // and destroy a joinable thread, which ends the program.
  writer.join();
  ASSERT_FALSE(writeFailed);
  QCoreApplication::processEvents();
  const std::uint64_t residentAfter = ResidentBytes();

  ASSERT_EQ(shownCount, BasePoints + Writes) << "the last version was never shown";
  const double lastShownAfter = Seconds(shown.back() - lastWrite);
  // `shown` begins with `start`, so the wait for the first new version counts as a gap too.
  double longestGap = 0.0;
  for (std::size_t i = 1; i < shown.size(); ++i)
    longestGap = std::max(longestGap, Seconds(shown[i] - shown[i - 1]));
  const double memoryChange =
      (static_cast<double>(residentAfter) - static_cast<double>(residentAtFirstRead)) /
      static_cast<double>(residentAtFirstRead);
  RecordProperty("last_version_shown_after_ms", static_cast<int>(lastShownAfter * 1000));
  RecordProperty("longest_gap_ms", static_cast<int>(longestGap * 1000));
  RecordProperty("reads_shown", static_cast<int>(shown.size() - 1));
  RecordProperty("slowest_click_ms", static_cast<int>(slowestClick * 1000));
  RecordProperty("memory_change_permille", static_cast<int>(memoryChange * 1000));
  std::printf(
      "last version shown %.0f ms after the last write; longest gap %.0f ms; %zu reads "
      "shown; slowest click %.1f ms over %d; memory %+.1f %% (%.1f MiB)\n",
      lastShownAfter * 1000, longestGap * 1000, shown.size() - 1, slowestClick * 1000, clicks,
      memoryChange * 100, static_cast<double>(residentAfter) / (1 << 20));

  EXPECT_LE(lastShownAfter, 1.0);
  EXPECT_LE(longestGap, 1.0);
  // The change is relative to the first read, and a fall counts as much as a rise.
  EXPECT_LE(std::abs(memoryChange), 0.10);
  // One click about every 500 ms from 250 ms on gives about 20 in ten seconds; 15 leaves room for
  // a slow machine.
  EXPECT_GE(clicks, 15);
  EXPECT_LE(slowestClick, 0.2);
  EXPECT_FALSE(clickPosted.has_value()) << "a click was never handled";
  EXPECT_TRUE(window->IsWatching());
}

}  // namespace
