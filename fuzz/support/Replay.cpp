// The replay program of a fuzz target, for CTest (no libFuzzer needed):
//   fuzz_replay_<target> [--seeds DIR] PATH...
// writes the target's seed corpus into DIR (created), then runs the target's
// entry on every file of every PATH (a file or a folder, not recursive; a
// missing folder counts as empty). Ends with 0 when every input was read
// without a finding; a finding crashes the program (sanitizers, abort).
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/support/Fuzz.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  std::vector<fs::path> vFiles;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--seeds") == 0 && i + 1 < argc) {
      const std::string sDir = argv[++i];
      std::error_code ec;
      fs::create_directories(sDir, ec);
      kalvfuzz::Seeds seeds(sDir);
      if (!kalvfuzz::SeedTry("corpus", [&] { KalvFuzzSeeds(seeds); })) return 1;
      std::printf("%d seeds written to %s\n", seeds.iCount(), sDir.c_str());
      if (seeds.iCount() == 0) {
        std::fprintf(stderr, "the target wrote no seeds\n");
        return 1;
      }
      continue;
    }
    const fs::path p(argv[i]);
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> v;
      for (const fs::directory_entry& e : fs::directory_iterator(p, ec)) {
        if (e.is_regular_file() && e.path().filename().string()[0] != '.') v.push_back(e.path());
      }
      std::sort(v.begin(), v.end());
      vFiles.insert(vFiles.end(), v.begin(), v.end());
    } else if (fs::exists(p, ec)) {
      vFiles.push_back(p);
    }
  }
  for (const fs::path& p : vFiles) {
    const std::string s = kalvfuzz::FileBytes(p.string());
    std::printf("%s (%zu bytes)\n", p.string().c_str(), s.size());
    std::fflush(stdout);
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(s.data()), s.size());
  }
  std::printf("%zu inputs replayed\n", vFiles.size());
  return 0;
}
