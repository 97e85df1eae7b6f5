/*
 * Bytes gathered so far go out before a piece too long for the block, so the sink gets everything
 * in order; after one refusal it is called no more.
 */
#include "files/block_writer.h"

#include <cstring>

namespace lumivex {

void TBlockWriter::Append(std::string_view bytes) {
  if (bytes.size() > WriteBlockSize - Used) Flush();
  if (bytes.size() > WriteBlockSize) {
    Ok = Ok && Sink.Write(bytes);
    return;
  }
  std::memcpy(Block + Used, bytes.data(), bytes.size());
  Used += bytes.size();
}

bool TBlockWriter::Finish() {
  Flush();
  return Ok;
}

void TBlockWriter::Flush() {
  if (Used > 0) Ok = Ok && Sink.Write(std::string_view(Block, Used));
  Used = 0;
}

}  // namespace lumivex
