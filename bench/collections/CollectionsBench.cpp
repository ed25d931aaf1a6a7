// The collections of the object model beside the standard containers, in
// one run:
// - XDictionary::ValueAt beside std::unordered_map::find,
// - XSet::pFind beside std::unordered_set::find,
// both keyed by the same objects with the same virtual Hash and IsEqual;
// - XArray::Add beside std::vector::push_back.
// Each lookup benchmark looks up every stored key once per round (in a
// shuffled order, through probe objects equal to the keys) and reports the
// lookups per second; the dictionary takes its probes through one lookup
// key pointed at each probe in turn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/syskernel/xobject/XArray.h"
#include "kernel/syskernel/xobject/XSet.h"
#include "kernel/syskernel/xobject/XValue.h"

namespace {

// The standard containers call the objects' own Hash and IsEqual.
struct ObjHash {
  size_t operator()(const XObject* p) const { return p->Hash(); }
};
struct ObjEqual {
  bool operator()(const XObject* a, const XObject* b) const { return a->IsEqual(b) != 0; }
};

// n distinct keys (integers spread over the range) and, for the lookups,
// separate but equal probe objects in a shuffled order.
struct Keys {
  explicit Keys(int64_t n) {
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int32_t> dist(INT32_MIN, INT32_MAX);
    std::unordered_set<int32_t> seen;
    while (static_cast<int64_t>(v.size()) < n) {
      const int32_t i = dist(rng);
      if (!seen.insert(i).second) continue;
      v.push_back(new XInteger(i));
      vValues.push_back(new XInteger(i ^ 0x5A5A));
    }
    for (XObject* p : v) vProbes.push_back(new XInteger(static_cast<XInteger*>(p)->i4Value()));
    std::shuffle(vProbes.begin(), vProbes.end(), rng);
  }
  ~Keys() {
    for (auto* vv : {&v, &vValues, &vProbes})
      for (XObject* p : *vv) delete p;
  }
  std::vector<XObject*> v;
  std::vector<XObject*> vValues;
  std::vector<XObject*> vProbes;
};

void BM_XDictionaryValueAt(benchmark::State& state) {
  Keys keys(state.range(0));
  XDictionary dict(16);
  for (size_t i = 0; i < keys.v.size(); ++i) dict.AddAssoc(keys.v[i], keys.vValues[i]);
  // One lookup key, pointed at each probe in turn (as a caller reuses one).
  XLookupKey key(nullptr);
  for (auto _ : state) {
    for (XObject* p : keys.vProbes) {
      key.ObjKeySet(p);
      benchmark::DoNotOptimize(dict.ValueAt(key));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.vProbes.size()));
  XIterator iter(dict);
  std::vector<XObject*> vAssocs;
  while (XObject* p = iter.pNext()) vAssocs.push_back(p);
  dict.RemoveAll();
  for (XObject* p : vAssocs) delete p;
}

void BM_StdUnorderedMapFind(benchmark::State& state) {
  Keys keys(state.range(0));
  std::unordered_map<const XObject*, XObject*, ObjHash, ObjEqual> map;
  for (size_t i = 0; i < keys.v.size(); ++i) map.emplace(keys.v[i], keys.vValues[i]);
  for (auto _ : state) {
    for (XObject* p : keys.vProbes) benchmark::DoNotOptimize(map.find(p)->second);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.vProbes.size()));
}

void BM_XSetFind(benchmark::State& state) {
  Keys keys(state.range(0));
  XSet set(16);
  for (XObject* p : keys.v) set.Add(p);
  for (auto _ : state) {
    for (XObject* p : keys.vProbes) benchmark::DoNotOptimize(set.pFind(p));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.vProbes.size()));
  set.RemoveAll();
}

void BM_StdUnorderedSetFind(benchmark::State& state) {
  Keys keys(state.range(0));
  std::unordered_set<const XObject*, ObjHash, ObjEqual> set;
  for (XObject* p : keys.v) set.insert(p);
  for (auto _ : state) {
    for (XObject* p : keys.vProbes) benchmark::DoNotOptimize(*set.find(p));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(keys.vProbes.size()));
}

// Appending n objects to an empty collection (the allocation included).
void BM_XArrayAdd(benchmark::State& state) {
  const int64_t n = state.range(0);
  XInteger obj(1);
  for (auto _ : state) {
    XArray* pArray = new XArray(1);
    for (int64_t i = 0; i < n; ++i) pArray->Add(&obj);
    benchmark::DoNotOptimize(pArray->w4Size());
    delete pArray;
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_StdVectorPushBack(benchmark::State& state) {
  const int64_t n = state.range(0);
  XInteger obj(1);
  for (auto _ : state) {
    auto* pVector = new std::vector<XObject*>(1, nullptr);
    for (int64_t i = 0; i < n; ++i) pVector->push_back(&obj);
    benchmark::DoNotOptimize(pVector->size());
    delete pVector;
  }
  state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_XDictionaryValueAt)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdUnorderedMapFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_XSetFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdUnorderedSetFind)->Arg(1000)->Arg(100000);
BENCHMARK(BM_XArrayAdd)->Arg(1000)->Arg(100000);
BENCHMARK(BM_StdVectorPushBack)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
