// Replays every input of a fuzz target's folders through it, so that the seed corpus and every
// crash once found run in the normal suite, with or without the sanitizers.
//
//   replay_TARGET --corpus DIR [--corpus DIR ...] --crashes DIR [--crashes DIR ...]
//
// A corpus folder must exist and hold at least one input; a crashes folder must exist and may be
// empty. A lost or emptied corpus thus fails the suite instead of replaying nothing. ".gitkeep",
// which only keeps an empty folder in the repository, is never an input.
//
// Exit status: 0 every input replayed, 1 a folder is missing or an input cannot be read, 2 bad
// usage. A fault in the target ends the program as the fault does.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

bool IsInput(const fs::directory_entry& entry) {
  return entry.is_regular_file() && entry.path().filename() != ".gitkeep";
}

bool Fail(const std::string& why) {
  std::fprintf(stderr, "replay failed: %s\n", why.c_str());
  return false;
}

// Replays the inputs of `folder`, adding their number to `replayed`.
bool ReplayFolder(const fs::path& folder, bool mayBeEmpty, std::size_t& replayed) {
  std::error_code error;
  std::size_t inputs = 0;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    if (!IsInput(entry)) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    if (!in.is_open()) return Fail("cannot open " + entry.path().string());
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    ++inputs;
  }
  if (error) return Fail("cannot list " + folder.string() + ": " + error.message());
  if (inputs == 0 && !mayBeEmpty) return Fail("no input in the corpus folder " + folder.string());
  replayed += inputs;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::pair<fs::path, bool>> folders;  // the folder, and whether it may be empty
  bool anyCorpus = false;
  for (int a = 1; a < argc; ++a) {
    const std::string option = argv[a];
    if ((option != "--corpus" && option != "--crashes") || a + 1 >= argc) {
      std::fprintf(stderr, "usage: %s --corpus DIR ... --crashes DIR ...\n", argv[0]);
      return 2;
    }
    anyCorpus = anyCorpus || option == "--corpus";
    folders.emplace_back(argv[++a], option == "--crashes");
  }
  if (!anyCorpus) {
    std::fprintf(stderr, "usage: %s --corpus DIR ... --crashes DIR ...\n", argv[0]);
    return 2;
  }
  // Every folder is looked for first, so that a lost one fails before any replay.
  for (const auto& entry : folders) {
    std::error_code error;
    if (!fs::is_directory(entry.first, error)) {
      Fail("no folder " + entry.first.string());
      return 1;
    }
  }
  std::size_t replayed = 0;
  for (const auto& [folder, mayBeEmpty] : folders) {
    if (!ReplayFolder(folder, mayBeEmpty, replayed)) return 1;
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
