// A stream copied into memory: every byte across the blocks' edges, whatever pauses the writer
// makes; a cancel that ends a wait on a silent pipe; the byte limit and the memory that cannot be
// had, each ending the copy as NoMemory; a descriptor that cannot be read.
#include "files/stream_copy.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace lumivex {
namespace {

// A writer whose reader stopped and closed its end gets EPIPE, not the signal that would end
// the suite.
struct TPipe {
  int Read = -1;
  int Write = -1;
  TPipe() {
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    EXPECT_EQ(::pipe(ends), 0);
    Read = ends[0];
    Write = ends[1];
  }
  ~TPipe() {
    CloseWrite();
    if (Read >= 0) ::close(Read);
  }
  void CloseWrite() {
    if (Write >= 0) ::close(Write);
    Write = -1;
  }
};

void WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t got = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (got < 0 && errno == EINTR) continue;
    ASSERT_GT(got, 0);
    done += static_cast<std::size_t>(got);
  }
}

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 7) & 0xff);
  return bytes;
}

std::string Contents(const TMemoryBytes& bytes) {
  std::string out(static_cast<std::size_t>(bytes.Size()), '\0');
  EXPECT_EQ(bytes.ReadAt(0, out.data(), out.size()), out.size());
  return out;
}

TEST(StreamCopy, CopiesEveryByteOfAWriterThatStalls) {
  // Pieces of odd sizes that cross block edges, with pauses longer than a wait between them.
  const std::string whole = Pattern(2 * TMemoryBytes::BlockSize + 12345);
  TPipe pipe;
  std::thread writer([&] {
    const std::size_t cuts[] = {0, 1, 70000, TMemoryBytes::BlockSize, whole.size()};
    for (std::size_t i = 0; i + 1 < std::size(cuts); ++i) {
      WriteAll(pipe.Write, whole.substr(cuts[i], cuts[i + 1] - cuts[i]));
      std::this_thread::sleep_for(std::chrono::milliseconds(80));
    }
    pipe.CloseWrite();
  });
  TMemoryBytes bytes;
  const TStreamCopy copy = CopyStream(pipe.Read, whole.size(), nullptr, bytes, 10);
  writer.join();
  EXPECT_EQ(copy.Outcome, TStreamCopyOutcome::Copied);
  EXPECT_EQ(Contents(bytes), whole);
}

TEST(StreamCopy, ReadsAtAnyOffsetAcrossBlocks) {
  const std::string whole = Pattern(TMemoryBytes::BlockSize + 100);
  TMemoryBytes bytes;
  ASSERT_TRUE(bytes.Append(whole));
  const struct {
    std::uint64_t Offset;
    std::size_t Count;
    std::size_t Got;
  } cases[] = {
      {0, 10, 10},
      {TMemoryBytes::BlockSize - 3, 10, 10},  // across the edge
      {TMemoryBytes::BlockSize + 95, 10, 5},  // cut at the end
      {whole.size(), 1, 0},
      {whole.size() + 50, 1, 0},
  };
  for (const auto& c : cases) {
    std::string out(c.Count, '\0');
    ASSERT_EQ(bytes.ReadAt(c.Offset, out.data(), c.Count), c.Got) << c.Offset;
    if (c.Got > 0) {
      EXPECT_EQ(out.substr(0, c.Got), whole.substr(static_cast<std::size_t>(c.Offset), c.Got));
    }
  }
}

TEST(StreamCopy, ACancelEndsTheWaitOnAPipeThatGivesNothing) {
  TPipe pipe;
  WriteAll(pipe.Write, "1 2 3\n");  // then nothing, the pipe left open
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    cancel = true;
  });
  TMemoryBytes bytes;
  const TStreamCopy copy = CopyStream(pipe.Read, 1 << 20, &cancel, bytes);
  canceller.join();
  EXPECT_EQ(copy.Outcome, TStreamCopyOutcome::Cancelled);
}

TEST(StreamCopy, AStreamPastItsLimitIsNoMemory) {
  const struct {
    std::size_t Size;
    std::uint64_t Limit;
    TStreamCopyOutcome Outcome;
  } cases[] = {
      {1000, 1000, TStreamCopyOutcome::Copied},
      {1001, 1000, TStreamCopyOutcome::NoMemory},
      {0, 0, TStreamCopyOutcome::Copied},
      {1, 0, TStreamCopyOutcome::NoMemory},
      {3 * TMemoryBytes::BlockSize, 2 * TMemoryBytes::BlockSize, TStreamCopyOutcome::NoMemory},
  };
  for (const auto& c : cases) {
    TPipe pipe;
    // The writer may be left blocked by a copy that stopped: closing the read end frees it.
    std::thread writer([&pipe, size = c.Size] {
      const std::string bytes = Pattern(size);
      std::size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t got = ::write(pipe.Write, bytes.data() + done, bytes.size() - done);
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
      }
      pipe.CloseWrite();
    });
    TMemoryBytes bytes;
    const TStreamCopy copy = CopyStream(pipe.Read, c.Limit, nullptr, bytes, 10);
    EXPECT_EQ(copy.Outcome, c.Outcome) << c.Size << " of " << c.Limit;
    // Never more than one byte past the limit is held.
    EXPECT_LE(bytes.Size(), c.Limit + 1);
    ::close(pipe.Read);
    pipe.Read = -1;
    writer.join();
  }
}

TEST(StreamCopy, ADescriptorThatCannotBeReadFails) {
  TPipe pipe;
  const int closed = pipe.Read;
  ::close(pipe.Read);
  pipe.Read = -1;
  TMemoryBytes bytes;
  const TStreamCopy copy = CopyStream(closed, 100, nullptr, bytes, 10);
  EXPECT_EQ(copy.Outcome, TStreamCopyOutcome::Failed);
  EXPECT_EQ(copy.Error, EBADF);
}

#if !defined(__SANITIZE_ADDRESS__)
// Under an address-space limit, a block that cannot be had ends the copy as NoMemory with what
// came before it kept, and nothing throws. In a child process: the limit would bind the suite.
TEST(StreamCopy, ABlockThatCannotBeHadIsNoMemory) {
  TPipe pipe;
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pipe.CloseWrite();
    rlimit limit{};
    ::getrlimit(RLIMIT_AS, &limit);
    // Room for a few blocks beyond what the process has mapped now, far less than the stream.
    std::FILE* status = std::fopen("/proc/self/statm", "r");
    unsigned long pages = 0;
    if (status == nullptr || std::fscanf(status, "%lu", &pages) != 1) ::_exit(3);
    std::fclose(status);
    limit.rlim_cur =
        pages * static_cast<unsigned long>(::sysconf(_SC_PAGESIZE)) + 8 * TMemoryBytes::BlockSize;
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(3);
    TMemoryBytes bytes;
    const TStreamCopy copy = CopyStream(pipe.Read, ~std::uint64_t{0}, nullptr, bytes, 10);
    const bool kept = bytes.Size() > 0 && bytes.Size() % TMemoryBytes::BlockSize == 0;
    if (copy.Outcome != TStreamCopyOutcome::NoMemory) ::_exit(10 + static_cast<int>(copy.Outcome));
    ::_exit(kept ? 0 : 1);
  }
  ::close(pipe.Read);
  pipe.Read = -1;
  const std::string block = Pattern(TMemoryBytes::BlockSize);
  // Until the child stops reading (its end closes when it exits), far past the space the arenas
  // of earlier threads hold in reserve, in which the allocator retries before it gives up.
  for (int i = 0; i < 1024; ++i) {
    const ssize_t got = ::write(pipe.Write, block.data(), block.size());
    if (got <= 0) break;
  }
  pipe.CloseWrite();
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
#endif

}  // namespace
}  // namespace lumivex
