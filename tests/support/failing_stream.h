// A stream over fixed content whose device fails part-way, as a disk or a network share can: it
// hands the content over in pieces, and once `failAt` bytes are out its next read throws, the way
// a file's buffer does on a read error. With `failAt` past the end it simply ends.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <ios>
#include <istream>
#include <streambuf>
#include <string>
#include <utility>

namespace lumivex::test_support {

class TFailingStreamBuffer : public std::streambuf {
 public:
  // `fail` throws what the failing read throws; by default the file stream's own error.
  TFailingStreamBuffer(
      std::string content, std::size_t failAt, std::size_t piece = 4096,
      std::function<void()> fail = [] { throw std::ios_base::failure("device failure"); })
      : Content(std::move(content)), FailAt(failAt), Piece(piece), Fail(std::move(fail)) {}

 protected:
  int_type underflow() override {
    if (Delivered >= FailAt) Fail();
    const std::size_t size = std::min({Piece, FailAt - Delivered, Content.size() - Delivered});
    if (size == 0) return traits_type::eof();
    char* begin = Content.data() + Delivered;
    setg(begin, begin, begin + size);
    Delivered += size;
    return traits_type::to_int_type(*begin);
  }

 private:
  std::string Content;
  std::size_t FailAt;
  std::size_t Piece;
  std::function<void()> Fail;
  std::size_t Delivered = 0;
};

class TFailingStream : public std::istream {
 public:
  template <typename... TArgs>
  explicit TFailingStream(TArgs&&... args)
      : std::istream(nullptr), Buffer(std::forward<TArgs>(args)...) {
    rdbuf(&Buffer);
  }

 private:
  TFailingStreamBuffer Buffer;
};

}  // namespace lumivex::test_support
