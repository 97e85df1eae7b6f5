// The block writer: records gathered into blocks of WriteBlockSize, none split between two
// writes, long pieces passed on whole, and the first refusal of the sink kept to the end.
#include "files/block_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace lumivex {
namespace {

// Keeps each write apart; refuses every write from the `refuseFrom`-th on (0-based).
class TWritesSink : public TByteSink {
 public:
  explicit TWritesSink(std::size_t refuseFrom = SIZE_MAX) : RefuseFrom(refuseFrom) {}
  bool Write(std::string_view bytes) override {
    if (Writes.size() >= RefuseFrom) return false;
    Writes.emplace_back(bytes);
    return true;
  }
  std::vector<std::string> Writes;

 private:
  std::size_t RefuseFrom;
};

char* AppendTen(char* out, const int& digit) {
  std::memset(out, '0' + digit, 10);
  return out + 10;
}

TEST(BlockWriter, GathersRecordsIntoBlocksWithoutSplittingOne) {
  TWritesSink sink;
  auto out = std::make_unique<TBlockWriter>(sink);
  const std::vector<int> digits(WriteBlockSize / 10 + 5, 3);
  ASSERT_TRUE(AppendRecords(*out, std::span<const int>(digits), 10, AppendTen));
  ASSERT_TRUE(out->Finish());
  ASSERT_EQ(sink.Writes.size(), 2u);
  EXPECT_EQ(sink.Writes[0].size(), WriteBlockSize / 10 * 10);
  EXPECT_EQ(sink.Writes[0].size() + sink.Writes[1].size(), digits.size() * 10);
  EXPECT_EQ(sink.Writes[1], std::string(sink.Writes[1].size(), '3'));
}

TEST(BlockWriter, PassesOnAPieceLongerThanABlockWholeAfterWhatCameBefore) {
  TWritesSink sink;
  auto out = std::make_unique<TBlockWriter>(sink);
  out->Append("head");
  const std::string longPiece(WriteBlockSize + 1, 'x');
  out->Append(longPiece);
  out->Append("tail");
  ASSERT_TRUE(out->Finish());
  EXPECT_EQ(sink.Writes, (std::vector<std::string>{"head", longPiece, "tail"}));
}

TEST(BlockWriter, KeepsTheFirstRefusalToTheEnd) {
  TWritesSink sink(1);
  auto out = std::make_unique<TBlockWriter>(sink);
  const std::vector<int> digits(3 * WriteBlockSize / 10, 1);
  EXPECT_FALSE(AppendRecords(*out, std::span<const int>(digits), 10, AppendTen));
  EXPECT_TRUE(out->Failed());
  EXPECT_FALSE(out->Finish());
  EXPECT_EQ(sink.Writes.size(), 1u);
}

TEST(BlockWriter, WritesNothingForNothing) {
  TWritesSink sink;
  auto out = std::make_unique<TBlockWriter>(sink);
  EXPECT_TRUE(out->Finish());
  EXPECT_TRUE(sink.Writes.empty());
}

}  // namespace
}  // namespace lumivex
