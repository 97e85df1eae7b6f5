// The system's file calls with every write held until the test lets it go, so that a save is
// caught while it runs on its worker; after a few seconds a write goes on anyway, so that a fault
// fails the test instead of hanging it.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <thread>

#include "files/safe_writer.h"

class THeldWrites : public lumivex::TFileOperations {
 public:
  ssize_t Write(int fd, const void* data, std::size_t size) override {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!Release && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return TFileOperations::Write(fd, data, size);
  }
  std::atomic<bool> Release{false};
};
