// Tests of the 3D solver placeholder: it is driven the way the 3D constraint
// manager drives it, and every answer must be the zero value with outputs left
// alone and nothing written anywhere.

#include "DCM3_dimension_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

// ---------------------------------------------------------------------------
// Global allocation functions of the test program that notice when a watched
// block is freed. The library's deleting destructor must free the program's
// allocation through them.

namespace {
std::atomic<void*> g_pWatched{nullptr};
std::atomic<int> g_iWatchedFrees{0};
std::atomic<std::size_t> g_nWatchedSize{0};

void NoteFree(void* p, std::size_t nSize) {
  if (p != nullptr && p == g_pWatched.load()) {
    ++g_iWatchedFrees;
    g_nWatchedSize = nSize;
  }
}
}  // namespace

// GCC pairs the malloc inside operator new with the free inside operator delete
// as if they were called directly; for replaced allocation functions that pairing
// is the intended one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t nSize) {
  if (void* p = std::malloc(nSize == 0 ? 1 : nSize)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  NoteFree(p, 0);
  std::free(p);
}
void operator delete(void* p, std::size_t nSize) noexcept {
  NoteFree(p, nSize);
  std::free(p);
}
#pragma GCC diagnostic pop

namespace {

static_assert(sizeof(DCM3_dimension_system) == 2 * sizeof(void*));  // table + member
static_assert(std::is_polymorphic_v<DCM3_dimension_system>);
static_assert(std::has_virtual_destructor_v<DCM3_dimension_system>);

template <class... E>
constexpr bool AllEnums32() {
  return ((std::is_enum_v<E> && sizeof(E) == 4) && ...);
}
static_assert(AllEnums32<DCM3_solve_type, DCM3_evaluate_mode, DCM3_drag_result,
                         DCM3_drag_transformation, DCM3_drag_mode, DCM3_drag_option,
                         DCM3_undo_mode, DCM3_option, DCM3_d_node_status,
                         DCM3_g_node_status, DCM3_rigidity_info>());

// Collects everything written to one file descriptor until Stop().
class FdCapture {
 public:
  explicit FdCapture(int iFd) : m_iFd(iFd) {
    std::fflush(nullptr);
    m_pFile = std::tmpfile();
    m_iSaved = ::dup(iFd);
    if (m_pFile == nullptr || m_iSaved < 0 || ::dup2(::fileno(m_pFile), iFd) < 0) {
      ADD_FAILURE() << "cannot redirect descriptor " << iFd;
    }
  }
  ~FdCapture() { Stop(); }

  std::string Stop() {
    std::string sText;
    if (m_pFile == nullptr) return sText;
    std::fflush(nullptr);
    if (m_iSaved >= 0) {
      ::dup2(m_iSaved, m_iFd);
      ::close(m_iSaved);
      m_iSaved = -1;
    }
    std::rewind(m_pFile);
    char acBuf[512];
    size_t n;
    while ((n = std::fread(acBuf, 1, sizeof acBuf, m_pFile)) > 0) sText.append(acBuf, n);
    std::fclose(m_pFile);
    m_pFile = nullptr;
    return sText;
  }

 private:
  int m_iFd;
  FILE* m_pFile = nullptr;
  int m_iSaved = -1;
};

// The solver's own member sits after the virtual table pointer.
void* MemberBytes(DCM3_dimension_system& system) {
  return reinterpret_cast<unsigned char*>(&system) + sizeof(void*);
}

// ---------------------------------------------------------------------------
// Lifetime

void FakeCallback() {}

TEST(Dcm3DimensionSystemLifetime, ManagerSequenceWritesNothingAndDeleteFreesTheAllocation) {
  int iManager = 0;  // stands for the constraint manager given as application pointer
  FdCapture out(STDOUT_FILENO);
  FdCapture err(STDERR_FILENO);

  DCM3_dimension_system* pSystem = new DCM3_dimension_system(&iManager, 1e-06, 10.0);
  g_pWatched = pSystem;
  g_iWatchedFrees = 0;

  for (int iOption : {2, 4, 8}) pSystem->set_option(static_cast<DCM3_option>(iOption));

  DCM3_frustum_functions table;
  for (auto& pfn : table.entry) pfn = nullptr;
  pSystem->enquire_frustum_functions(&table);
  for (auto pfn : table.entry) EXPECT_TRUE(pfn == nullptr);  // not filled in
  table.entry[0] = &FakeCallback;
  table.entry[87] = &FakeCallback;
  DCM3_frustum_functions copy = table;
  EXPECT_EQ(pSystem->register_frustum_functions(&table), 0);
  EXPECT_EQ(std::memcmp(&copy, &table, sizeof table), 0);
  EXPECT_EQ(DCM3_application_pointer, nullptr);

  delete pSystem;  // through the virtual destructor, as the program does
  const int iFrees = g_iWatchedFrees;
  const std::size_t nSize = g_nWatchedSize;
  g_pWatched = nullptr;

  EXPECT_EQ(out.Stop(), "");
  EXPECT_EQ(err.Stop(), "");
  EXPECT_EQ(iFrees, 1);
  EXPECT_TRUE(nSize == 0 || nSize == sizeof(DCM3_dimension_system)) << nSize;
  EXPECT_EQ(DCM3_application_pointer, nullptr);
}

TEST(Dcm3DimensionSystemLifetime, EveryConstructionFormIsSilent) {
  int iApplication = 0;
  const std::vector<std::pair<const char*, std::function<DCM3_dimension_system*()>>> cases = {
      {"default", [] { return new DCM3_dimension_system; }},
      {"value", [] { return new DCM3_dimension_system(); }},
      {"application", [&] { return new DCM3_dimension_system(&iApplication); }},
      {"all arguments", [&] { return new DCM3_dimension_system(&iApplication, 0.0, -1.0); }},
  };
  for (const auto& [pcName, fnMake] : cases) {
    SCOPED_TRACE(pcName);
    FdCapture out(STDOUT_FILENO);
    FdCapture err(STDERR_FILENO);
    DCM3_dimension_system* pSystem = fnMake();
    DCM3_dimension_system copy(*pSystem);
    delete pSystem;
    EXPECT_EQ(out.Stop(), "");
    EXPECT_EQ(err.Stop(), "");
    EXPECT_EQ(DCM3_application_pointer, nullptr);
  }
}

TEST(Dcm3DimensionSystemLifetime, CopyConstructionAndAssignmentCopyTheMember) {
  DCM3_dimension_system source;
  std::memset(MemberBytes(source), 0xA5, sizeof(void*));

  DCM3_dimension_system copied(source);
  EXPECT_EQ(std::memcmp(MemberBytes(copied), MemberBytes(source), sizeof(void*)), 0);

  DCM3_dimension_system assigned;
  DCM3_dimension_system& rResult = (assigned = source);
  EXPECT_EQ(&rResult, &assigned);
  EXPECT_EQ(std::memcmp(MemberBytes(assigned), MemberBytes(source), sizeof(void*)), 0);

  // The copies are whole objects: deleting one through the base works.
  DCM3_dimension_system* pHeap = new DCM3_dimension_system(source);
  EXPECT_EQ(std::memcmp(MemberBytes(*pHeap), MemberBytes(source), sizeof(void*)), 0);
  delete pHeap;

  for (DCM3_dimension_system* p : {&source, &copied, &assigned})
    std::memset(MemberBytes(*p), 0, sizeof(void*));
}

// ---------------------------------------------------------------------------
// Every operation answers zero and writes no output

// What callers hand over as output arguments; compared byte for byte after
// each call.
struct Outputs {
  double adMatrix[4][4];
  double adPoint[3];
  double adDirection[3];
  double adReal[2];
  g_node* apG[3];
  g_node* apG2[3];
  void* apApp[3];
  double (*apTransform[2])[4];
  DCM3_drag_result eResult;
  DCM3_frustum_functions table;
};

// Pointers passed to the operations: all null, or into an Outputs.
struct Out {
  double (*matrix)[4] = nullptr;
  double* point = nullptr;
  double* direction = nullptr;
  double* r0 = nullptr;
  double* r1 = nullptr;
  g_node** g = nullptr;
  g_node** g2 = nullptr;
  void** app = nullptr;
  double (**transforms)[4] = nullptr;
  DCM3_drag_result* result = nullptr;
  DCM3_frustum_functions* table = nullptr;
};

// Node arguments: null, or pointers the program believes the solver gave it.
struct Nodes {
  g_node* g1 = nullptr;
  g_node* g2 = nullptr;
  g_node* g3 = nullptr;
  d_node* d = nullptr;
  void* app = nullptr;
};

// Turns an answer into a number that is 0 only for the zero value.
template <class T>
std::int64_t Code(T answer) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(answer));
  } else {
    return static_cast<std::int64_t>(answer);
  }
}

struct Call {
  const char* pcName;
  std::function<std::int64_t(DCM3_dimension_system&, const Nodes&, const Out&)> fn;
};

const std::vector<Call>& Calls() {
  using S = DCM3_dimension_system;
  static const std::vector<Call> calls = {
      {"add_g", [](S& s, const Nodes& n, const Out&) { return Code(s.add_g(n.app)); }},
      {"add_d 2", [](S& s, const Nodes& n, const Out&) { return Code(s.add_d(n.app, n.g1, n.g2)); }},
      {"add_d 3", [](S& s, const Nodes& n, const Out&) { return Code(s.add_d(n.app, n.g1, n.g2, n.g3)); }},
      {"add_bounded_d", [](S& s, const Nodes& n, const Out&) { return Code(s.add_bounded_d(n.app, n.g1, n.g2)); }},
      {"application_pointer", [](S& s, const Nodes& n, const Out&) { return Code(s.application_pointer(n.g1)); }},
      {"erase d", [](S& s, const Nodes& n, const Out&) { s.erase(n.d); return std::int64_t{0}; }},
      {"erase g", [](S& s, const Nodes& n, const Out&) { s.erase(n.g1); return std::int64_t{0}; }},
      {"fix", [](S& s, const Nodes& n, const Out&) { s.fix(n.g1); return std::int64_t{0}; }},
      {"move_to_set", [](S& s, const Nodes& n, const Out&) { return Code(s.move_to_set(n.g1, n.g2)); }},
      {"get_g_of_g", [](S& s, const Nodes& n, const Out& o) { return Code(s.get_g_of_g(n.g3, 3, o.g, o.app)); }},
      {"list_passive_g_nodes", [](S& s, const Nodes&, const Out& o) { return Code(s.list_passive_g_nodes(3, o.g, o.app)); }},
      {"evaluate", [](S& s, const Nodes&, const Out&) { s.evaluate(DCM3_evaluate_mode{1}); return std::int64_t{0}; }},
      {"re_evaluate", [](S& s, const Nodes&, const Out&) { return Code(s.re_evaluate(1, DCM3_evaluate_mode{1})); }},
      {"dynamic_evaluate two lists", [](S& s, const Nodes&, const Out& o) {
         return Code(s.dynamic_evaluate(2, o.g, 3, o.g2, o.transforms, o.result, DCM3_drag_transformation{1},
                                        DCM3_drag_mode{2}, DCM3_drag_option{3}));
       }},
      {"dynamic_evaluate one transform", [](S& s, const Nodes&, const Out& o) {
         return Code(s.dynamic_evaluate(2, o.g, o.matrix, o.result, DCM3_drag_transformation{1},
                                        DCM3_drag_mode{2}, DCM3_drag_option{3}));
       }},
      {"dynamic_evaluate point and direction", [](S& s, const Nodes& n, const Out& o) {
         return Code(s.dynamic_evaluate(n.g1, o.point, o.direction, o.result, DCM3_drag_mode{2},
                                        DCM3_drag_option{3}));
       }},
      {"undo_evaluation", [](S& s, const Nodes&, const Out&) { s.undo_evaluation(DCM3_undo_mode{1}); return std::int64_t{0}; }},
      {"reset", [](S& s, const Nodes&, const Out&) { s.reset(); return std::int64_t{0}; }},
      {"set_option", [](S& s, const Nodes&, const Out&) { s.set_option(DCM3_option{2}); return std::int64_t{0}; }},
      {"status d", [](S& s, const Nodes& n, const Out&) { return Code(s.status(n.d)); }},
      {"status g", [](S& s, const Nodes& n, const Out&) { return Code(s.status(n.g1)); }},
      {"rigidity_status", [](S& s, const Nodes& n, const Out&) { return Code(s.rigidity_status(n.g1)); }},
      {"transform", [](S& s, const Nodes& n, const Out& o) { return Code(s.transform(n.g1, o.matrix, o.r0, o.r1)); }},
      {"help_point", [](S& s, const Nodes& n, const Out& o) { s.help_point(n.g1, n.d, o.point); return std::int64_t{0}; }},
      {"register_frustum_functions", [](S& s, const Nodes&, const Out& o) { return Code(s.register_frustum_functions(o.table)); }},
      {"enquire_frustum_functions", [](S& s, const Nodes&, const Out& o) { s.enquire_frustum_functions(o.table); return std::int64_t{0}; }},
  };
  return calls;
}

// false: every node and output argument null; true: nodes the program believes
// it added and filled output arguments.
class Dcm3DimensionSystemAnswers : public ::testing::TestWithParam<bool> {};

TEST_P(Dcm3DimensionSystemAnswers, EveryOperationAnswersZeroAndWritesNoOutput) {
  const bool bFilled = GetParam();
  alignas(8) static unsigned char acFakeNodes[8];
  Nodes nodes;
  Outputs outputs;
  Out out;
  if (bFilled) {
    nodes.g1 = reinterpret_cast<g_node*>(&acFakeNodes[0]);
    nodes.g2 = reinterpret_cast<g_node*>(&acFakeNodes[1]);
    nodes.g3 = reinterpret_cast<g_node*>(&acFakeNodes[2]);
    nodes.d = reinterpret_cast<d_node*>(&acFakeNodes[3]);
    nodes.app = &acFakeNodes[4];

    std::memset(static_cast<void*>(&outputs), 0x5A, sizeof outputs);
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j) outputs.adMatrix[i][j] = i == j ? 1.0 : 0.5;
    for (int i = 0; i < 3; ++i) {
      outputs.adPoint[i] = 10.0 + i;
      outputs.adDirection[i] = i == 2 ? 1.0 : 0.0;
    }
    outputs.adReal[0] = 7.5;
    outputs.adReal[1] = -3.25;
    outputs.apG[0] = nodes.g1;
    outputs.apG[1] = nodes.g2;
    outputs.apG2[0] = nodes.g3;
    outputs.apTransform[0] = outputs.adMatrix;
    outputs.apTransform[1] = outputs.adMatrix;
    outputs.eResult = DCM3_drag_result{5};
    for (auto& pfn : outputs.table.entry) pfn = &FakeCallback;

    out.matrix = outputs.adMatrix;
    out.point = outputs.adPoint;
    out.direction = outputs.adDirection;
    out.r0 = &outputs.adReal[0];
    out.r1 = &outputs.adReal[1];
    out.g = outputs.apG;
    out.g2 = outputs.apG2;
    out.app = outputs.apApp;
    out.transforms = outputs.apTransform;
    out.result = &outputs.eResult;
    out.table = &outputs.table;
  } else {
    std::memset(static_cast<void*>(&outputs), 0, sizeof outputs);
  }
  unsigned char acSnapshot[sizeof outputs];
  std::memcpy(acSnapshot, &outputs, sizeof outputs);

  FdCapture captureOut(STDOUT_FILENO);
  FdCapture captureErr(STDERR_FILENO);
  DCM3_dimension_system system(nodes.app, 1e-06, 10.0);
  for (const Call& call : Calls()) {
    SCOPED_TRACE(call.pcName);
    EXPECT_EQ(call.fn(system, nodes, out), 0);
    EXPECT_EQ(std::memcmp(acSnapshot, &outputs, sizeof outputs), 0) << "an output was written";
    EXPECT_EQ(DCM3_application_pointer, nullptr);
  }
  EXPECT_EQ(captureOut.Stop(), "");
  EXPECT_EQ(captureErr.Stop(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, Dcm3DimensionSystemAnswers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("ProgramArguments")
                                             : std::string("NullArguments");
                         });

}  // namespace
