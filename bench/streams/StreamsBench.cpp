// The system streams beside their baselines: a binary file stream read value
// by value beside fread, strings from a file beside fread of the same bytes,
// a memory stream read and written value by value beside memcpy, arrays
// read in one call beside memcpy, and Strg compared with a C string beside
// strcmp. Each pair runs the same values in the same process.
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/syskernel/system/FStream.h"
#include "kernel/syskernel/system/MStream.h"
#include "kernel/syskernel/system/Strg.h"

namespace {

constexpr uint32_t N_VALUES = 1u << 18;  // 1 MiB of 4-byte values
constexpr uint32_t N_STRINGS = 1u << 15;

// The path of a binary file in the temporary folder that fnFill writes.
template <class Fill>
std::string TempFileWrite(const char* pcName, Fill fnFill) {
  std::string sPath = (std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") + std::string("/") + pcName;
  BFStream out(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE | FStream::FS_BINARY);
  fnFill(out);
  out.Close();
  return sPath;
}

// A file of big-endian 4-byte values, and one of stored strings.
const std::string& ValueFile() {
  static const std::string s = TempFileWrite("kalv_bench_values", [](BFStream& out) {
    for (uint32_t i = 0; i < N_VALUES; ++i) out << i * 2654435761u;
  });
  return s;
}

const std::string& StringFile() {
  static const std::string s = TempFileWrite("kalv_bench_strings", [](BFStream& out) {
    for (uint32_t i = 0; i < N_STRINGS; ++i) out << ("name " + std::to_string(i * 7919u)).c_str();
  });
  return s;
}

std::vector<uint8_t> ValueBytes() {
  std::vector<uint8_t> a(N_VALUES * 4);
  for (uint32_t i = 0; i < N_VALUES; ++i) {
    const uint32_t w = htonl(i * 2654435761u);
    std::memcpy(a.data() + 4 * i, &w, 4);
  }
  return a;
}

// ------------------------------------------------------------ file stream

void BM_FileStreamInt32(benchmark::State& state) {
  const std::string& sPath = ValueFile();
  for (auto _ : state) {
    BFStream in(sPath.c_str(), FStream::FS_READ | FStream::FS_BINARY);
    BStream& s = in;
    uint32_t wSum = 0;
    for (uint32_t i = 0; i < N_VALUES; ++i) {
      uint32_t w;
      s >> w;
      wSum += w;
    }
    benchmark::DoNotOptimize(wSum);
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_FileStreamInt32);

void BM_FreadInt32(benchmark::State& state) {
  const std::string& sPath = ValueFile();
  for (auto _ : state) {
    FILE* pf = std::fopen(sPath.c_str(), "rb");
    uint32_t wSum = 0;
    for (uint32_t i = 0; i < N_VALUES; ++i) {
      uint32_t w;
      if (std::fread(&w, 4, 1, pf) != 1) std::abort();
      wSum += ntohl(w);
    }
    std::fclose(pf);
    benchmark::DoNotOptimize(wSum);
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_FreadInt32);

void BM_FileStreamStrings(benchmark::State& state) {
  const std::string& sPath = StringFile();
  for (auto _ : state) {
    BFStream in(sPath.c_str(), FStream::FS_READ | FStream::FS_BINARY);
    BStream& s = in;
    size_t nSum = 0;
    for (uint32_t i = 0; i < N_STRINGS; ++i) {
      Strg str;
      s >> str;
      nSum += str.wLength();
    }
    benchmark::DoNotOptimize(nSum);
  }
  state.SetItemsProcessed(state.iterations() * N_STRINGS);
}
BENCHMARK(BM_FileStreamStrings);

void BM_FreadStrings(benchmark::State& state) {
  const std::string& sPath = StringFile();
  for (auto _ : state) {
    FILE* pf = std::fopen(sPath.c_str(), "rb");
    size_t nSum = 0;
    char ac[64];
    for (uint32_t i = 0; i < N_STRINGS; ++i) {
      uint32_t w;
      if (std::fread(&w, 4, 1, pf) != 1) std::abort();
      const uint32_t n = ntohl(w);
      const uint32_t nPadded = (n + 3u) & ~3u;
      if (nPadded > sizeof ac || std::fread(ac, 1, nPadded, pf) != nPadded) std::abort();
      ac[n] = 0;
      Strg str(ac);
      nSum += str.wLength();
    }
    std::fclose(pf);
    benchmark::DoNotOptimize(nSum);
  }
  state.SetItemsProcessed(state.iterations() * N_STRINGS);
}
BENCHMARK(BM_FreadStrings);

// ---------------------------------------------------------- memory stream

void BM_MemoryStreamReadInt32(benchmark::State& state) {
  const std::vector<uint8_t> a = ValueBytes();
  BMStream in(a.data(), static_cast<uint32_t>(a.size()));
  for (auto _ : state) {
    in.SetData(a.data(), static_cast<uint32_t>(a.size()));
    BStream& s = in;
    uint32_t wSum = 0;
    for (uint32_t i = 0; i < N_VALUES; ++i) {
      uint32_t w;
      s >> w;
      wSum += w;
      benchmark::DoNotOptimize(wSum);
    }
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemoryStreamReadInt32);

// The same through a stream whose class the reader does not know, as a
// record's reader sees it: one virtual call per value.
void BM_MemoryStreamReadInt32Virtual(benchmark::State& state) {
  const std::vector<uint8_t> a = ValueBytes();
  BMStream in(a.data(), static_cast<uint32_t>(a.size()));
  for (auto _ : state) {
    in.SetData(a.data(), static_cast<uint32_t>(a.size()));
    BStream* ps = &in;
    benchmark::DoNotOptimize(ps);
    uint32_t wSum = 0;
    for (uint32_t i = 0; i < N_VALUES; ++i) {
      uint32_t w;
      *ps >> w;
      wSum += w;
      benchmark::DoNotOptimize(wSum);
    }
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemoryStreamReadInt32Virtual);

void BM_MemcpyReadInt32(benchmark::State& state) {
  const std::vector<uint8_t> a = ValueBytes();
  std::vector<uint8_t> copy(a.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), a.data(), a.size());  // as SetData copies
    const uint8_t* pb = copy.data();
    uint32_t wSum = 0;
    for (uint32_t i = 0; i < N_VALUES; ++i) {
      uint32_t w;
      std::memcpy(&w, pb + 4 * i, 4);
      wSum += ntohl(w);
      benchmark::DoNotOptimize(wSum);
    }
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemcpyReadInt32);

void BM_MemoryStreamWriteInt32(benchmark::State& state) {
  for (auto _ : state) {
    BMStream out(0);
    BStream& s = out;
    for (uint32_t i = 0; i < N_VALUES; ++i) s << i;
    benchmark::DoNotOptimize(out.pbData());
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemoryStreamWriteInt32);

void BM_MemcpyWriteInt32(benchmark::State& state) {
  for (auto _ : state) {
    std::vector<uint8_t> a;
    for (uint32_t i = 0; i < N_VALUES; ++i) {
      const uint32_t w = htonl(i);
      const size_t n = a.size();
      a.resize(n + 4);
      std::memcpy(a.data() + n, &w, 4);
    }
    benchmark::DoNotOptimize(a.data());
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemcpyWriteInt32);

void BM_MemoryStreamReadArray(benchmark::State& state) {
  const std::vector<uint8_t> a = ValueBytes();
  BMStream in(a.data(), static_cast<uint32_t>(a.size()));
  std::vector<uint32_t> aw(N_VALUES);
  for (auto _ : state) {
    in.SetData(a.data(), static_cast<uint32_t>(a.size()));
    static_cast<BStream&>(in).Read(aw.data(), N_VALUES);
    benchmark::DoNotOptimize(aw.data());
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemoryStreamReadArray);

void BM_MemcpyReadArray(benchmark::State& state) {
  const std::vector<uint8_t> a = ValueBytes();
  std::vector<uint8_t> copy(a.size());
  std::vector<uint32_t> aw(N_VALUES);
  for (auto _ : state) {
    std::memcpy(copy.data(), a.data(), a.size());
    std::memcpy(aw.data(), copy.data(), a.size());
    for (uint32_t& w : aw) w = ntohl(w);
    benchmark::DoNotOptimize(aw.data());
  }
  state.SetItemsProcessed(state.iterations() * N_VALUES);
}
BENCHMARK(BM_MemcpyReadArray);

// ------------------------------------------------------------ comparison

void BM_StrgCompareCString(benchmark::State& state) {
  const Strg s("Kalvantor.Model.Element.Parameter");
  const char* pc = "Kalvantor.Model.Element.Parameters";
  for (auto _ : state) {
    benchmark::DoNotOptimize(s == pc);
  }
}
BENCHMARK(BM_StrgCompareCString);

void BM_StrcmpCString(benchmark::State& state) {
  const std::string s("Kalvantor.Model.Element.Parameter");
  const char* pc = "Kalvantor.Model.Element.Parameters";
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strcmp(s.c_str(), pc) == 0);
  }
}
BENCHMARK(BM_StrcmpCString);

}  // namespace

BENCHMARK_MAIN();
