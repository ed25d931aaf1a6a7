// Undo and redo of one step in a long history.
//
// The history holds N steps; each step changes one logged object once.
// BM_UndoRedoStep walks the history back and forth through the UndoRedo
// object (undo until nothing is left to undo, then redo to the newest step)
// and reports the cost of one step; BM_UndoAllSteps undoes all N steps once.
// The baseline, BM_SnapshotStackStep, is what a program without a version
// tree would do: a std::vector of byte snapshots of the object, one per
// step, copied back on undo and redo.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kernel/syskernel/xobject/LogMem.h"
#include "kernel/syskernel/xobject/Rollback.h"
#include "kernel/syskernel/xobject/UndoRedo.h"
#include "kernel/syskernel/xobject/XClass.h"
#include "kernel/syskernel/xobject/XObject.h"

namespace {

// A logged object with a few values, changed once per step.
class BenchThing : public XObject {
  XCLASS_DECLARE(BenchThing, XObject)
 public:
  BenchThing() : Loggable(LOG_ON), XObject(ClassObj()) {}
  void ValueSet(int iValue) {
    LogChange();
    _aiValue[static_cast<unsigned>(iValue) % 4] = iValue;
    _iLast = iValue;
  }
  int iLast() const { return _iLast; }

 private:
  int _aiValue[4] = {0, 0, 0, 0};
  int _iLast = 0;
};

}  // namespace

XCLASS_DEFINE(BenchThing, "BenchThing", XObject, 1);

namespace {

// A history of n steps of one change each, with undo and redo through the
// UndoRedo object (no height limit).
struct History {
  explicit History(int n) {
    pUndo = std::make_unique<UndoRedo>();
    pUndo->Establish(0);
    pThing = new BenchThing();
    for (int i = 1; i <= n; ++i) {
      pThing->ValueSet(i);
      pUndo->NewStep();
    }
  }
  ~History() {
    pUndo->Exit();  // frees the object with the history
  }
  bool bUndo() {
    int bPrepare = 0;
    int bRebuild = 0;
    if (!pUndo->bUndoPossible(bPrepare, bRebuild)) return false;
    pUndo->Undo(0);
    return true;
  }
  bool bRedo() {
    int bPrepare = 0;
    int bRebuild = 0;
    if (!pUndo->bRedoPossible(bPrepare, bRebuild)) return false;
    pUndo->Redo(0);
    return true;
  }
  std::unique_ptr<UndoRedo> pUndo;
  BenchThing* pThing = nullptr;
};

void BM_UndoRedoStep(benchmark::State& state) {
  History h(static_cast<int>(state.range(0)));
  const uint32_t w4Faults = LogMem::w4PageFaults();
  bool bBack = true;
  for (auto _ : state) {
    if (bBack) {
      if (!h.bUndo()) {
        bBack = false;
        h.bRedo();
      }
    } else if (!h.bRedo()) {
      bBack = true;
      h.bUndo();
    }
    benchmark::DoNotOptimize(h.pThing->iLast());
  }
  state.SetItemsProcessed(state.iterations());
  // Swap-file pages read back per step.
  state.counters["faults"] = benchmark::Counter(static_cast<double>(LogMem::w4PageFaults() - w4Faults),
                                                benchmark::Counter::kAvgIterations);
  state.counters["pages"] = static_cast<double>(LogMem::w4PageCount());
}

void BM_UndoAllSteps(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto pHistory = std::make_unique<History>(n);
    state.ResumeTiming();
    int iSteps = 0;
    while (pHistory->bUndo()) ++iSteps;
    state.PauseTiming();
    if (iSteps != n - 1 || pHistory->pThing->iLast() != 1) state.SkipWithError("history not undone");
    pHistory.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * (n - 1));
}

// A step switch with the program's height limit (15) over a model of M
// logged objects, one of them changed per step: every switch cuts the
// oldest step off the history.
void BM_StepSwitchWithHeightLimit(benchmark::State& state) {
  const int m = static_cast<int>(state.range(0));
  auto pUndo = std::make_unique<UndoRedo>();
  pUndo->Establish(15);
  std::vector<BenchThing*> vThings;
  for (int i = 0; i < m; ++i) vThings.push_back(new BenchThing());
  pUndo->NewStep();
  int i = 0;
  for (auto _ : state) {
    vThings[static_cast<size_t>(i) % vThings.size()]->ValueSet(i);
    pUndo->NewStep();
    ++i;
  }
  state.SetItemsProcessed(state.iterations());
  pUndo->Exit();
}

// The baseline: one snapshot of the object's bytes per step.
void BM_SnapshotStackStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  struct Plain {
    int aiValue[4];
    int iLast;
  };
  Plain thing{};
  std::vector<Plain> vSnapshots;
  vSnapshots.reserve(static_cast<size_t>(n));
  for (int i = 1; i <= n; ++i) {
    thing.aiValue[i % 4] = i;
    thing.iLast = i;
    vSnapshots.push_back(thing);
  }
  size_t iPos = vSnapshots.size() - 1;
  bool bBack = true;
  for (auto _ : state) {
    if (bBack) {
      if (iPos == 0) {
        bBack = false;
        ++iPos;
      } else {
        --iPos;
      }
    } else if (iPos + 1 == vSnapshots.size()) {
      bBack = true;
      --iPos;
    } else {
      ++iPos;
    }
    std::memcpy(&thing, &vSnapshots[iPos], sizeof thing);
    benchmark::DoNotOptimize(thing);
  }
  state.SetItemsProcessed(state.iterations());
}

}  // namespace

BENCHMARK(BM_UndoRedoStep)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UndoAllSteps)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StepSwitchWithHeightLimit)->RangeMultiplier(10)->Range(10, 100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SnapshotStackStep)->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
