/*
 * Reads points from a descriptor by copying the stream into memory until it ends, then parsing the
 * copy through ReadPointBytes. The copy and the point table share the budget in
 * control.StreamBytes, so the table's limit can only be worked out once the copy's size is known.
 */
#include "pointfiles/point_stream.h"

#include <cerrno>

#include "files/memory_limit.h"

namespace lumivex {

namespace {

TOpenResult Ended(TOpenOutcome outcome, int error = 0) {
  TOpenResult result;
  result.Outcome = outcome;
  result.Error = error;
  return result;
}

}  // namespace

TOpenResult ReadPointStream(int fd, TPointTable table, const TOpenControl& control) {
  TMemoryBytes bytes;
  const TStreamCopy copy = CopyStream(fd, control.StreamBytes, control.Cancel, bytes);
  switch (copy.Outcome) {
    case TStreamCopyOutcome::Copied: break;
    case TStreamCopyOutcome::Cancelled: return Ended(TOpenOutcome::Cancelled);
    case TStreamCopyOutcome::NoMemory: return Ended(TOpenOutcome::NoMemory, ENOMEM);
    case TStreamCopyOutcome::Failed: return Ended(TOpenOutcome::CannotRead, copy.Error);
  }
  if (bytes.Size() == 0) return Ended(TOpenOutcome::NoPoint);
  TOpenControl besideCopy = control;
  besideCopy.PointLimit =
      PointLimitBesideCopy(control.PointLimit, control.StreamBytes, bytes.Size(), BytesPerPoint);
  // The stream did hold bytes, so a limit of zero is reported as lack of memory, not as NoPoint.
  if (besideCopy.PointLimit == 0) return Ended(TOpenOutcome::NoMemory, ENOMEM);
  return ReadPointBytes(bytes, table, besideCopy);
}

}  // namespace lumivex
