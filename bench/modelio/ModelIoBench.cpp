// A model of curve elements saved and loaded in the binary form (one binary
// object stream in a file) and the compound form (the storage model of a
// compound document), beside the baseline of writing and reading the same
// number of bytes with write/read on a file. The figures are bytes of the
// stored form per second and the peak of the process's resident memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "kernel/cadkernel/geometry/GeometryInit.h"
#include "kernel/cadkernel/geometry/XGeoCircleSeg2.h"
#include "kernel/cadkernel/geometry/XGeoEllipseSeg2.h"
#include "kernel/cadkernel/geometry/XGeoPolyLineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoSplineSeg2.h"
#include "kernel/cadkernel/geometry/XGeoStraightSeg2.h"
#include "kernel/cadkernel/geometry/XPlane.h"
#include "kernel/syskernel/arithmetic/Angle.h"
#include "kernel/syskernel/system/Exception.h"
#include "kernel/syskernel/system/File.h"
#include "kernel/syskernel/system/MsgStack.h"
#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XBStream.h"
#include "opengine/opengine/XOpCirSeg2.h"
#include "opengine/opengine/XOpDraft.h"
#include "opengine/opengine/XOpEllSeg2.h"
#include "opengine/opengine/XOpMan.h"
#include "opengine/opengine/XOpModel.h"
#include "opengine/opengine/XOpPolyLine2.h"
#include "opengine/opengine/XOpSkB2.h"
#include "opengine/opengine/XOpSplSeg2.h"
#include "opengine/opengine/XOpStraSeg2.h"
#include "opengine/opengine/XStgModel.h"

namespace {

// The model files (the model-file layer registers the real ones).
FileType g_ModType(".MOD", 0, "Model", "25.0", nullptr);

// 100 000 curves; KALV_MODELIO_CURVES sets another number.
const int N_CURVES = [] {
  const char* pc = std::getenv("KALV_MODELIO_CURVES");
  return pc ? std::atoi(pc) : 100000;
}();

std::string TempPath(const char* pcName) {
  const char* pcTmp = std::getenv("TMPDIR");
  return std::string(pcTmp ? pcTmp : "/tmp") + "/" + pcName;
}

// The peak of the resident memory since the last PeakReset (VmHWM; the
// kernel starts it afresh when "5" is written to clear_refs), in KiB.
long PeakRssKiB() {
  FILE* pf = std::fopen("/proc/self/status", "r");
  long n = 0;
  char ac[256];
  while (pf && std::fgets(ac, sizeof ac, pf))
    if (std::sscanf(ac, "VmHWM: %ld", &n) == 1) break;
  if (pf) std::fclose(pf);
  if (n) return n;
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  return r.ru_maxrss;
}

void PeakReset() {
  if (FILE* pf = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", pf);
    std::fclose(pf);
  }
}

void GeometryStart() {
  static const bool b = [] {
    if (!bGeometryStarted()) GeometryInit();
    return true;
  }();
  (void)b;
}

// The i-th curve geometry of the mix: straight segments, circular arcs,
// elliptic arcs, splines through 6 points and polylines of 8 vertices.
XGeoCurveSeg2* pCurveGeometry(int i) {
  const XPlane* pPlane = XPlane::pStandard(0);
  const double x = (i % 317) * 3.0, y = (i / 317) * 3.0;
  switch (i % 5) {
    case 0:
      return new XGeoStraightSeg2(pPlane, Position2(x, y), Position2(x + 2.0, y + 1.0));
    case 1:
      return new XGeoCircleSeg2(pPlane, Position2(x, y), 1.0 + (i % 7) * 0.1, 10.0, 200.0);
    case 2:
      return new XGeoEllipseSeg2(pPlane, Position2(x, y), 1.4, 0.7, UnitVec2(1.0, 0.0), 30.0, 250.0);
    case 3: {
      Position2 a[6];
      for (int k = 0; k < 6; ++k) a[k] = Position2(x + 0.4 * k, y + std::sin(k + i) * 0.5);
      return new XGeoSplineSeg2(pPlane, a, nullptr, 6);
    }
    default: {
      Position2 a[8];
      for (int k = 0; k < 8; ++k) a[k] = Position2(x + 0.3 * k, y + ((k + i) % 3) * 0.2);
      return new XGeoPolyLineSeg2(pPlane, a, 8, 0);
    }
  }
}

// ------------------------------------------------------ geometry objects only

// Frees the array and the segments in it.
void GeometryArrayFree(XObject* p) {
  auto* pArray = dynamic_cast<XArray*>(p);
  if (!pArray) return;
  for (int32_t i = 0; i < pArray->Size(); ++i) {
    XObject* pCell = (*pArray)[i];
    if (pCell && !pCell->bIsNil()) DeleteIfAllowed(pCell);
  }
  DeleteIfAllowed(pArray);
}

XArray* pGeometryArray() {
  GeometryStart();
  auto* p = new XArray(N_CURVES);
  for (int i = 0; i < N_CURVES; ++i) p->Add(pCurveGeometry(i));
  return p;
}

void BinaryStore(XObject* p, const std::string& sPath) {
  XBFStream out(sPath.c_str(), FStream::FS_WRITE | FStream::FS_TRUNCATE);
  out.StoreObject(p);
  out.Flush();
}

XObject* BinaryLoad(const std::string& sPath) {
  XBFStream in(sPath.c_str(), FStream::FS_READ);
  return in.ReadObj(nullptr);
}

long FileSize(const std::string& sPath) {
  FILE* pf = std::fopen(sPath.c_str(), "rb");
  if (!pf) return 0;
  std::fseek(pf, 0, SEEK_END);
  const long n = std::ftell(pf);
  std::fclose(pf);
  return n;
}

// Bytes of the stored form per second, its size, and the peak of the
// resident memory during the benchmark (the model of the process included).
void Report(benchmark::State& state, long nBytes) {
  state.SetBytesProcessed(state.iterations() * nBytes);
  state.counters["MB"] = nBytes / 1e6;
  state.counters["peakMiB"] = PeakRssKiB() / 1024.0;
}

void BM_GeometryBuild(benchmark::State& state) {
  for (auto _ : state) {
    XArray* p = pGeometryArray();
    state.PauseTiming();
    GeometryArrayFree(p);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GeometryBuild)->Unit(benchmark::kMillisecond);

void BM_GeometrySaveBinary(benchmark::State& state) {
  XArray* p = pGeometryArray();
  const std::string sPath = TempPath("kalv_modelio_geo.bin");
  PeakReset();
  for (auto _ : state) BinaryStore(p, sPath);
  Report(state, FileSize(sPath));
  GeometryArrayFree(p);
}
BENCHMARK(BM_GeometrySaveBinary)->Unit(benchmark::kMillisecond);

void BM_GeometryLoadBinary(benchmark::State& state) {
  XArray* p = pGeometryArray();
  const std::string sPath = TempPath("kalv_modelio_geo.bin");
  BinaryStore(p, sPath);
  GeometryArrayFree(p);
  PeakReset();
  for (auto _ : state) {
    XObject* pRead = BinaryLoad(sPath);
    state.PauseTiming();
    GeometryArrayFree(pRead);
    state.ResumeTiming();
  }
  Report(state, FileSize(sPath));
}
BENCHMARK(BM_GeometryLoadBinary)->Unit(benchmark::kMillisecond);


// ------------------------------------------------------------ the model

// The i-th curve element of the mix, on the board: straight segments,
// circular arcs, elliptic arcs, splines through 6 points and polylines of 8
// vertices, one in five each.
XOpElement2* pCurveElement(XOpSkB2* pBoard, int i) {
  const double x = (i % 317) * 3.0, y = (i / 317) * 3.0;
  switch (i % 5) {
    case 0:
      return new XOpStraSeg2(pBoard, Position2(x, y), Position2(x + 2.0, y + 1.0), nullptr);
    case 1:
      return new XOpCirSeg2(pBoard, Position2(x, y), 1.0 + (i % 7) * 0.1, Angle(10.0), AngleRel(200.0), nullptr,
                            nullptr);
    case 2:
      return new XOpEllSeg2(pBoard, Position2(x, y), 1.4, 0.7, Angle(0.0), Angle(30.0), AngleRel(250.0), nullptr);
    case 3: {
      Position2 a[6];
      for (int k = 0; k < 6; ++k) a[k] = Position2(x + 0.4 * k, y + std::sin(k + i) * 0.5);
      return new XOpSplSeg2(pBoard, a, 6, 4, 0, 1, nullptr);
    }
    default: {
      Position2 a[8];
      for (int k = 0; k < 8; ++k) a[k] = Position2(x + 0.3 * k, y + ((k + i) % 3) * 0.2);
      return new XOpPolyLine2(pBoard, a, 8, 0, nullptr);
    }
  }
}

// A model with a drawing of two boards and a space; the first board holds
// the curve elements. The op manager makes it current (new elements take
// its default layer).
XOpModel* pModelOfCurves(const char* pcPath) {
  GeometryStart();
  auto* pModel = new XOpModel(pcPath);
  auto* pDraft = new XOpDraft("WORKING_DRAFT");
  pModel->AddChild(pDraft);
  pModel->AddChild(new XOpSpace("WORKING_SPACE"));
  auto* pBoard = new XOpSkB2Draft("DRAFT_PLANE", XOpSkB2Draft::KIND_PLANE, 0);
  pModel->AddChild(pBoard, pDraft);
  pModel->AddChild(new XOpSkB2Draft("STANDARD_SHEET", XOpSkB2Draft::KIND_SHEET, 0), pDraft);
  if (!XOpMan::pInstance()) new XOpMan(pModel);
  for (int i = 0; i < N_CURVES; ++i) pBoard->AddChild(pCurveElement(pBoard, i));
  return pModel;
}

// A failure names what the message stack holds and ends the run.
[[noreturn]] void Fail(const char* pcWhat) {
  std::fprintf(stderr, "%s failed:\n", pcWhat);
  const char* pcModule = nullptr;
  const char* pcText = nullptr;
  uint16_t w2Line = 0;
  for (int i = rMsgStack().First(pcModule, w2Line, pcText); i; i = rMsgStack().Next(pcModule, w2Line, pcText))
    std::fprintf(stderr, "  %s %u: %s\n", pcModule, w2Line, pcText);
  std::abort();
}

void CompoundStore(XOpModel* pModel, const std::string& sPath) {
  XStgModel stg(pModel, sPath.c_str());
  try {
    stg.Store();
  } catch (Exception*) {
    Fail("storing the compound file");
  }
  stg.Erase();
}

XOpModel* CompoundLoad(const std::string& sPath) {
  XStgModel stg(sPath.c_str());
  XOpModel* p = nullptr;
  try {
    p = stg.pLoad();
  } catch (Exception*) {
    Fail("loading the compound file");
  }
  stg.Erase();
  return p;
}

// The model of the process (built once: building it is not timed).
XOpModel* pTheModel() {
  static XOpModel* s_p = pModelOfCurves(TempPath("kalv_modelio.MOD").c_str());
  return s_p;
}

void BM_ModelSaveBinary(benchmark::State& state) {
  XOpModel* p = pTheModel();
  const std::string sPath = TempPath("kalv_modelio_model.bin");
  PeakReset();
  for (auto _ : state) BinaryStore(p, sPath);
  Report(state, FileSize(sPath));
}
BENCHMARK(BM_ModelSaveBinary)->Unit(benchmark::kMillisecond);

void BM_ModelLoadBinary(benchmark::State& state) {
  const std::string sPath = TempPath("kalv_modelio_model.bin");
  BinaryStore(pTheModel(), sPath);
  PeakReset();
  for (auto _ : state) {
    XObject* pRead = BinaryLoad(sPath);
    state.PauseTiming();
    DeleteIfAllowed(pRead);
    state.ResumeTiming();
  }
  Report(state, FileSize(sPath));
}
BENCHMARK(BM_ModelLoadBinary)->Unit(benchmark::kMillisecond);

void BM_ModelSaveCompound(benchmark::State& state) {
  XOpModel* p = pTheModel();
  const std::string sPath = TempPath("kalv_modelio.MOD");
  PeakReset();
  for (auto _ : state) CompoundStore(p, sPath);
  Report(state, FileSize(sPath));
}
BENCHMARK(BM_ModelSaveCompound)->Unit(benchmark::kMillisecond);

void BM_ModelLoadCompound(benchmark::State& state) {
  const std::string sPath = TempPath("kalv_modelio.MOD");
  CompoundStore(pTheModel(), sPath);
  PeakReset();
  for (auto _ : state) {
    XOpModel* pRead = CompoundLoad(sPath);
    state.PauseTiming();
    DeleteIfAllowed(pRead);
    state.ResumeTiming();
  }
  Report(state, FileSize(sPath));
}
BENCHMARK(BM_ModelLoadCompound)->Unit(benchmark::kMillisecond);

// -------------------------------------------------------------- baseline

// The same number of bytes written and read in 64 KiB blocks.
void BM_BaselineWrite(benchmark::State& state) {
  const long nBytes = FileSize(TempPath("kalv_modelio_model.bin"));
  std::vector<char> a(1 << 16, 'x');
  const std::string sPath = TempPath("kalv_modelio_raw.bin");
  for (auto _ : state) {
    const int fd = ::open(sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    for (long n = 0; n < nBytes; n += static_cast<long>(a.size()))
      if (::write(fd, a.data(), a.size()) < 0) std::abort();
    ::close(fd);
  }
  Report(state, nBytes);
}
BENCHMARK(BM_BaselineWrite)->Unit(benchmark::kMillisecond);

void BM_BaselineRead(benchmark::State& state) {
  const std::string sPath = TempPath("kalv_modelio_raw.bin");
  const long nBytes = FileSize(sPath);
  std::vector<char> a(1 << 16);
  for (auto _ : state) {
    const int fd = ::open(sPath.c_str(), O_RDONLY);
    while (::read(fd, a.data(), a.size()) > 0) {
    }
    ::close(fd);
  }
  Report(state, nBytes);
}
BENCHMARK(BM_BaselineRead)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
