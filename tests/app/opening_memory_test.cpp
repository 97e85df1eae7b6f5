// An opening under a real limit on the address space: the test runs itself again as a child
// process, whose window cuts its own address space short and then opens a file that needs more
// than is left. The window says so and keeps what it showed; nothing crashes.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTest>
#include <fstream>
#include <string>

#include "files/memory_limit.h"
#include "tests/support/address_space.h"
#include "window_fixture.h"

namespace {

using lumivex::test_support::AddressSpaceInUse;
using lumivex::test_support::WriteZeroPly;

// Set in the child's environment: the child is the one that opens under the limit.
const char ChildMark[] = "LUMIVEX_OPENING_UNDER_A_LIMIT";

// The address space the child takes before its limit is set, as a process that has much in use
// already: reserved, never touched, so it costs no memory.
constexpr std::uint64_t Reserved = std::uint64_t{256} << 20;
// What the limit leaves free beyond what the child uses: room for a worker, its buffers and the
// window's own needs, far from the tables the limit lets in (half the address space).
constexpr std::uint64_t Room = std::uint64_t{64} << 20;

#if defined(__SANITIZE_ADDRESS__)
#define LUMIVEX_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMIVEX_ASAN 1
#endif
#endif

class OpeningMemoryTest : public WindowTest {
 protected:
  std::string AppFile(const char* name) const {
    return QFile::encodeName(appDir.filePath(QString::fromLatin1(name))).toStdString();
  }
  void OpenAndWait(const std::string& path) {
    window->OpenPointFile(path);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->IsOpening(); }, 60000));
    QCoreApplication::processEvents();
  }

  // In the child: the limit, then the file that needs more and one that fits.
  void OpenUnderTheLimit() {
    ASSERT_NE(
        ::mmap(nullptr, Reserved, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0),
        MAP_FAILED);
    const std::uint64_t limit = AddressSpaceInUse() + Room;
    const rlimit cut{limit, limit};
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &cut), 0);
    if (lumivex::AvailableMemory() != limit)
      GTEST_SKIP() << "the physical memory or the cgroup allows less than the limit set";
    const std::string needsMore = AppFile("needs-more.ply");
    ASSERT_NO_FATAL_FAILURE(WriteZeroPly(needsMore, limit / 2 / lumivex::BytesPerPoint + 1));
    const std::uint32_t shownPoints = window->Scene().PointCount;
    const QString shownCount = Text("EdPts");

    OpenAndWait(needsMore);
    EXPECT_EQ(messages,
              QStringList{QStringLiteral("Erreur en ouverture du fichier \"needs-more.ply\".")});
    EXPECT_EQ(reasons, QStringList{QStringLiteral("Mémoire insuffisante.")});
    EXPECT_EQ(window->Scene().PointCount, shownPoints);
    EXPECT_EQ(Text("EdPts"), shownCount);

    // The memory the failed tables took is back: a file that fits opens under the same limit.
    messages.clear();
    const std::string fits = AppFile("fits.ply");
    ASSERT_NO_FATAL_FAILURE(WriteZeroPly(fits, 5000));
    OpenAndWait(fits);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(window->Scene().PointCount, 5000u);
  }
};

TEST_F(OpeningMemoryTest, AFileThatNeedsMoreThanIsLeftIsRefusedWithItsReasonAndNothingCrashes) {
  if (qEnvironmentVariableIsSet(ChildMark)) {
    OpenUnderTheLimit();
    return;
  }
#ifdef LUMIVEX_ASAN
  GTEST_SKIP() << "the address sanitizer reserves more address space than any limit leaves";
#endif
  const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(ChildMark), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(
      QCoreApplication::applicationFilePath(),
      {QStringLiteral("--gtest_filter=%1.%2")
           .arg(QString::fromLatin1(test->test_suite_name()), QString::fromLatin1(test->name()))});
  ASSERT_TRUE(child.waitForFinished(90000));
  const QString output = QString::fromUtf8(child.readAll());
  if (output.contains(QStringLiteral("[  SKIPPED ]"))) GTEST_SKIP() << output.toStdString();
  // A child that crashed ended by a signal, with no status of its own.
  EXPECT_EQ(child.exitStatus(), QProcess::NormalExit) << output.toStdString();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
