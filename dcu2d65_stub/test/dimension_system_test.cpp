// Tests of the 2D solver placeholder: it is driven the way the 2D parametrics
// drive it, and every answer must be the zero value with outputs left alone.

#include "dimension_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

const char* const kTextConstruct =
    "XERROR: DCM2D_Stub.dll - funktion not implemented: "
    "dimension_system(double,double,void *)";
const char* const kTextConstructDefault =
    "XERROR: DCM2D_Stub.dll - funktion not implemented: "
    "dimension_system::dimension_system(void *)";
const char* const kTextDestruct =
    "XERROR: DCM2D_Stub.dll - funktion not implemented: "
    "dimension_system::~dimension_system(void)";

static_assert(sizeof(dimension_system) == 2 * sizeof(void*));
static_assert(!std::is_polymorphic_v<dimension_system>);

template <class... E>
constexpr bool AllEnums32() {
  return ((std::is_enum_v<E> && sizeof(E) == 4) && ...);
}
static_assert(AllEnums32<DCM_evaluation_type, DCM_solving_mode, DCM_autocon_result,
                         DCM_changed_longevity, DCM_m_and_e_outcome,
                         DCM_dragging_transformation, DCM_dragging_result,
                         DCM_dragging_option, DCM_undo_mode, DCM_check_result,
                         DCM_constraint_balance_result, DCM_d_type, d_node_status,
                         g_node_status>());

// Collects everything written to stderr between construction and Stop().
class StderrCapture {
 public:
  StderrCapture() {
    std::fflush(stderr);
    m_pFile = std::tmpfile();
    m_iSaved = ::dup(STDERR_FILENO);
    if (m_pFile == nullptr || m_iSaved < 0 ||
        ::dup2(::fileno(m_pFile), STDERR_FILENO) < 0) {
      ADD_FAILURE() << "cannot redirect stderr";
    }
  }
  ~StderrCapture() { Stop(); }

  std::string Stop() {
    std::string sText;
    if (m_pFile == nullptr) return sText;
    std::fflush(stderr);
    if (m_iSaved >= 0) {
      ::dup2(m_iSaved, STDERR_FILENO);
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
  FILE* m_pFile = nullptr;
  int m_iSaved = -1;
};

// ---------------------------------------------------------------------------
// Construction and destruction

struct ConstructionCase {
  const char* pcName;
  std::function<dimension_system*()> fnMake;
  const char* pcText;
};

TEST(DimensionSystemLifetime, EachConstructorWritesItsTextOnceAndDestructorWritesText3) {
  int iApplication = 0;
  DCM_MEMORY_FUNCTIONS memory{};
  const std::vector<ConstructionCase> cases = {
      {"program's construction",
       [&] { return new dimension_system(1e-06, 100000.0, &iApplication, nullptr); },
       kTextConstruct},
      {"doubles and application only",
       [&] { return new dimension_system(0.0, -1.0, nullptr); }, kTextConstruct},
      {"doubles with memory functions",
       [&] { return new dimension_system(1.0, 2.0, &iApplication, &memory); },
       kTextConstruct},
      {"default construction", [] { return new dimension_system; },
       kTextConstructDefault},
      {"value construction", [] { return new dimension_system(); },
       kTextConstructDefault},
      {"application only",
       [&] { return new dimension_system(static_cast<void*>(&iApplication)); },
       kTextConstructDefault},
      {"application and memory functions",
       [&] { return new dimension_system(&iApplication, &memory); },
       kTextConstructDefault},
  };
  for (const ConstructionCase& c : cases) {
    SCOPED_TRACE(c.pcName);
    StderrCapture construct;
    dimension_system* pSystem = c.fnMake();
    EXPECT_EQ(construct.Stop(), c.pcText);
    EXPECT_EQ(DCM_application_pointer, nullptr);

    StderrCapture destruct;
    delete pSystem;
    EXPECT_EQ(destruct.Stop(), kTextDestruct);
    EXPECT_EQ(DCM_application_pointer, nullptr);
  }
}

TEST(DimensionSystemLifetime, CopyAssignmentCopiesBothMembersSilently) {
  StderrCapture quiet;  // the texts of construction and destruction
  dimension_system source;
  dimension_system target(1e-06, 100000.0, nullptr);
  // Scribble over the target so that the copy is visible in its bytes.
  std::memset(static_cast<void*>(&target), 0xA5, sizeof target);

  StderrCapture assign;
  dimension_system& rResult = (target = source);
  EXPECT_EQ(assign.Stop(), "");
  EXPECT_EQ(&rResult, &target);
  EXPECT_EQ(std::memcmp(&target, &source, sizeof target), 0);

  // Self-assignment keeps the object as it was.
  std::memset(static_cast<void*>(&target), 0x3C, sizeof target);
  unsigned char acBefore[sizeof target];
  std::memcpy(acBefore, &target, sizeof target);
  dimension_system& rSelf = target;
  target = rSelf;
  EXPECT_EQ(std::memcmp(&target, acBefore, sizeof target), 0);
  std::memset(static_cast<void*>(&target), 0, sizeof target);
}

// ---------------------------------------------------------------------------
// The 2D solver driver's own sequence

void FakeCallback() {}

TEST(DimensionSystemDriver, CreationRegistrationAxesAndDestructionAsTheProgramDoesIt) {
  int iDriver = 0;  // stands for the driver object given as application pointer
  StderrCapture capture;
  dimension_system* pSystem = new dimension_system(1e-06, 100000.0, &iDriver, nullptr);

  DCM_frustum_functions table;
  for (auto& pfn : table.entry) pfn = nullptr;
  pSystem->enquire_frustum_functions(&table);
  for (auto pfn : table.entry) EXPECT_TRUE(pfn == nullptr);  // not filled in
  table.entry[0] = &FakeCallback;
  table.entry[105] = &FakeCallback;
  DCM_frustum_functions copy = table;
  EXPECT_EQ(pSystem->register_frustum_functions(&table), 0);
  EXPECT_EQ(std::memcmp(&copy, &table, sizeof table), 0);

  // The two fixed directions.
  g_node* pX = pSystem->add_g(reinterpret_cast<void*>(1));
  g_node* pY = pSystem->add_g(reinterpret_cast<void*>(2));
  EXPECT_EQ(pX, nullptr);
  EXPECT_EQ(pY, nullptr);
  pSystem->fix(pX);
  pSystem->fix(pY);
  EXPECT_EQ(pSystem->evaluate(0, nullptr, DCM_solving_mode{}), 0);
  EXPECT_EQ(pSystem->status(pX), 0);
  EXPECT_EQ(DCM_application_pointer, nullptr);

  delete pSystem;
  EXPECT_EQ(capture.Stop(), std::string(kTextConstruct) + kTextDestruct);
  EXPECT_EQ(DCM_application_pointer, nullptr);
}

// ---------------------------------------------------------------------------
// Every operation answers zero and writes no output

// What callers hand over as output arguments; compared byte for byte after
// each call.
struct Outputs {
  double adMatrix[3][3];
  double adReal[3];
  int aiInt[3];
  g_node* apG[3];
  d_node* apD[3];
  r_node* apR[3];
  v_node* apV[3];
  e_node* apE[3];
  void* apApp[3];
  double (*apTransform[2])[3];
  DCM_dragging_transformation eTransformation;
  DCM_dragging_result eResult;
  DCM_frustum_functions table;
};

// Pointers passed to the operations: all null, or into an Outputs.
struct Out {
  double (*matrix)[3] = nullptr;
  double* r0 = nullptr;
  double* r1 = nullptr;
  double* r2 = nullptr;
  int* i0 = nullptr;
  int* i1 = nullptr;
  int* i2 = nullptr;
  g_node** g = nullptr;
  d_node** d = nullptr;
  r_node** r = nullptr;
  v_node** v = nullptr;
  e_node** e = nullptr;
  void** app = nullptr;
  double (**transforms)[3] = nullptr;
  DCM_dragging_transformation* transformation = nullptr;
  DCM_dragging_result* result = nullptr;
  DCM_frustum_functions* table = nullptr;
};

// Node arguments: null, or pointers the program believes the solver gave it.
struct Nodes {
  g_node* g1 = nullptr;
  g_node* g2 = nullptr;
  g_node* g3 = nullptr;
  g_node* g4 = nullptr;
  d_node* d = nullptr;
  r_node* r = nullptr;
  v_node* v = nullptr;
  e_node* e = nullptr;
  void* app = nullptr;
};

// Turns an answer into a number that is 0 only for the zero value: a null node,
// the integer or enumerator 0, or +0.0.
template <class T>
std::int64_t Code(T answer) {
  if constexpr (std::is_pointer_v<T>) {
    return static_cast<std::int64_t>(reinterpret_cast<std::intptr_t>(answer));
  } else if constexpr (std::is_floating_point_v<T>) {
    return answer == 0.0 && !std::signbit(answer) ? 0 : 1;
  } else {
    return static_cast<std::int64_t>(answer);
  }
}

struct Call {
  const char* pcName;
  std::function<std::int64_t(dimension_system&, const Nodes&, const Out&)> fn;
};

const std::vector<Call>& Calls() {
  using S = dimension_system;
  static const std::vector<Call> calls = {
      {"add_g", [](S& s, const Nodes& n, const Out&) { return Code(s.add_g(n.app)); }},
      {"add_copy_g", [](S& s, const Nodes& n, const Out&) { return Code(s.add_copy_g(n.app, n.g1)); }},
      {"add_pattern_2d", [](S& s, const Nodes& n, const Out&) { return Code(s.add_pattern_2d(n.app, n.g1, n.g2)); }},
      {"add_relative_transform", [](S& s, const Nodes& n, const Out&) { return Code(s.add_relative_transform(n.app)); }},
      {"add_d 2", [](S& s, const Nodes& n, const Out&) { return Code(s.add_d(n.app, n.g1, n.g2)); }},
      {"add_d 3", [](S& s, const Nodes& n, const Out&) { return Code(s.add_d(n.app, n.g1, n.g2, n.g3)); }},
      {"add_d 4", [](S& s, const Nodes& n, const Out&) { return Code(s.add_d(n.app, n.g1, n.g2, n.g3, n.g4)); }},
      {"add_r", [](S& s, const Nodes& n, const Out&) { return Code(s.add_r(n.app, n.g1)); }},
      {"add_v", [](S& s, const Nodes& n, const Out&) { return Code(s.add_v(n.app, n.d)); }},
      {"add_e", [](S& s, const Nodes& n, const Out&) { return Code(s.add_e(n.app)); }},
      {"add_e value", [](S& s, const Nodes& n, const Out&) { return Code(s.add_e(n.app, 12.5)); }},
      {"add_v_to_e coefficient", [](S& s, const Nodes& n, const Out&) { return Code(s.add_v_to_e(2.0, n.e, n.v)); }},
      {"add_v_to_e application", [](S& s, const Nodes& n, const Out&) { return Code(s.add_v_to_e(n.app, n.e, n.v)); }},
      {"change_pointer d", [](S& s, const Nodes& n, const Out&) { s.change_pointer(n.d, n.app); return std::int64_t{0}; }},
      {"change_pointer e", [](S& s, const Nodes& n, const Out&) { s.change_pointer(n.e, n.app); return std::int64_t{0}; }},
      {"change_pointer v", [](S& s, const Nodes& n, const Out&) { s.change_pointer(n.v, n.app); return std::int64_t{0}; }},
      {"changed", [](S& s, const Nodes& n, const Out&) { s.changed(n.d, DCM_changed_longevity{1}); return std::int64_t{0}; }},
      {"erase d", [](S& s, const Nodes& n, const Out&) { s.erase(n.d); return std::int64_t{0}; }},
      {"erase e", [](S& s, const Nodes& n, const Out&) { s.erase(n.e); return std::int64_t{0}; }},
      {"erase g", [](S& s, const Nodes& n, const Out&) { s.erase(n.g1); return std::int64_t{0}; }},
      {"erase r", [](S& s, const Nodes& n, const Out&) { s.erase(n.r); return std::int64_t{0}; }},
      {"erase v", [](S& s, const Nodes& n, const Out&) { s.erase(n.v); return std::int64_t{0}; }},
      {"fix", [](S& s, const Nodes& n, const Out&) { s.fix(n.g1); return std::int64_t{0}; }},
      {"move_to_set", [](S& s, const Nodes& n, const Out&) { return Code(s.move_to_set(n.g1, n.g2)); }},
      {"reset", [](S& s, const Nodes&, const Out&) { s.reset(1); return std::int64_t{0}; }},
      {"evaluate", [](S& s, const Nodes&, const Out& o) { return Code(s.evaluate(3, o.g, DCM_solving_mode{2})); }},
      {"re_evaluate", [](S& s, const Nodes&, const Out& o) { return Code(s.re_evaluate(3, o.g, 1, DCM_solving_mode{2})); }},
      {"move_and_evaluate", [](S& s, const Nodes&, const Out& o) {
         return Code(s.move_and_evaluate(2, o.g, o.transforms, o.r0, o.r1, DCM_solving_mode{}));
       }},
      {"dynamic_evaluate", [](S& s, const Nodes&, const Out& o) {
         return Code(s.dynamic_evaluate(2, o.g, o.transforms, o.r0, o.transformation, o.result,
                                        DCM_dragging_option{1}, DCM_solving_mode{}));
       }},
      {"undo_evaluation", [](S& s, const Nodes&, const Out&) { s.undo_evaluation(DCM_undo_mode{1}); return std::int64_t{0}; }},
      {"autoconstrain", [](S& s, const Nodes&, const Out& o) {
         return Code(s.autoconstrain(1e-6, 1e-3, 3, o.g, 3, o.g, 3, o.g, 3, o.g, 3, o.g, 3, o.g, 0));
       }},
      {"deduce_constraints", [](S& s, const Nodes&, const Out&) { return Code(s.deduce_constraints(1e-6, 1e-3, DCM_d_type{6})); }},
      {"deduce_constraints node", [](S& s, const Nodes& n, const Out&) {
         return Code(s.deduce_constraints(1e-6, 1e-3, DCM_d_type{4}, n.g1));
       }},
      {"check", [](S& s, const Nodes& n, const Out&) { return Code(s.check(n.app, n.g1, n.g2, n.g3, n.g4)); }},
      {"constraint_balance", [](S& s, const Nodes&, const Out& o) { return Code(s.constraint_balance(o.i0, o.i1, o.i2)); }},
      {"status d", [](S& s, const Nodes& n, const Out&) { return Code(s.status(n.d)); }},
      {"status e", [](S& s, const Nodes& n, const Out&) { return Code(s.status(n.e)); }},
      {"status g", [](S& s, const Nodes& n, const Out&) { return Code(s.status(n.g1)); }},
      {"status v", [](S& s, const Nodes& n, const Out&) { return Code(s.status(n.v)); }},
      {"underdefined_status", [](S& s, const Nodes& n, const Out&) { return Code(s.underdefined_status(n.g1)); }},
      {"value", [](S& s, const Nodes& n, const Out&) { return Code(s.value(n.v)); }},
      {"pattern_value", [](S& s, const Nodes& n, const Out&) { return Code(s.pattern_value(n.g1)); }},
      {"pattern_2d_value", [](S& s, const Nodes& n, const Out& o) { s.pattern_2d_value(n.g1, o.r0, o.r1); return std::int64_t{0}; }},
      {"transform", [](S& s, const Nodes& n, const Out& o) { return Code(s.transform(n.g1, o.matrix, o.r0, o.r1, o.r2)); }},
      {"query_copy_transform", [](S& s, const Nodes& n, const Out& o) { return Code(s.query_copy_transform(n.g1, o.matrix)); }},
      {"enquire_winding_angle", [](S& s, const Nodes& n, const Out& o) { return Code(s.enquire_winding_angle(n.d, o.r0)); }},
      {"list_g_nodes", [](S& s, const Nodes&, const Out& o) { return Code(s.list_g_nodes(3, o.g, o.app)); }},
      {"list_e_nodes", [](S& s, const Nodes&, const Out& o) { return Code(s.list_e_nodes(3, o.e, o.app)); }},
      {"list_d_nodes", [](S& s, const Nodes&, const Out& o) { return Code(s.list_d_nodes(3, o.d, o.v, o.app)); }},
      {"list_r_nodes", [](S& s, const Nodes&, const Out& o) { return Code(s.list_r_nodes(3, o.r, o.v, o.app)); }},
      {"list_v_nodes", [](S& s, const Nodes&, const Out& o) { return Code(s.list_v_nodes(3, o.v, o.app)); }},
      {"register_frustum_functions", [](S& s, const Nodes&, const Out& o) { return Code(s.register_frustum_functions(o.table)); }},
      {"enquire_frustum_functions", [](S& s, const Nodes&, const Out& o) { s.enquire_frustum_functions(o.table); return std::int64_t{0}; }},
      {"journal", [](S& s, const Nodes&, const Out&) { return Code(s.journal("solver.jrn")); }},
      {"debug_xmit", [](S& s, const Nodes&, const Out&) { return Code(s.debug_xmit("text", 1, 2)); }},
  };
  return calls;
}

// false: every node and output argument null; true: nodes the program believes
// it added and filled output arguments.
class DimensionSystemAnswers : public ::testing::TestWithParam<bool> {};

TEST_P(DimensionSystemAnswers, EveryOperationAnswersZeroAndWritesNoOutput) {
  const bool bFilled = GetParam();
  alignas(8) static unsigned char acFakeNodes[16];
  Nodes nodes;
  Outputs outputs;
  Out out;
  if (bFilled) {
    nodes.g1 = reinterpret_cast<g_node*>(&acFakeNodes[0]);
    nodes.g2 = reinterpret_cast<g_node*>(&acFakeNodes[1]);
    nodes.g3 = reinterpret_cast<g_node*>(&acFakeNodes[2]);
    nodes.g4 = reinterpret_cast<g_node*>(&acFakeNodes[3]);
    nodes.d = reinterpret_cast<d_node*>(&acFakeNodes[4]);
    nodes.r = reinterpret_cast<r_node*>(&acFakeNodes[5]);
    nodes.v = reinterpret_cast<v_node*>(&acFakeNodes[6]);
    nodes.e = reinterpret_cast<e_node*>(&acFakeNodes[7]);
    nodes.app = &acFakeNodes[8];

    std::memset(static_cast<void*>(&outputs), 0x5A, sizeof outputs);
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j) outputs.adMatrix[i][j] = i == j ? 1.0 : 0.25;
    outputs.adReal[0] = 7.5;
    outputs.adReal[1] = -3.25;
    outputs.adReal[2] = 1e300;
    outputs.aiInt[0] = 11;
    outputs.aiInt[1] = -12;
    outputs.aiInt[2] = 13;
    outputs.apG[0] = nodes.g1;
    outputs.apG[1] = nodes.g2;
    outputs.apG[2] = nodes.g3;
    outputs.apTransform[0] = outputs.adMatrix;
    outputs.apTransform[1] = outputs.adMatrix;
    outputs.eTransformation = DCM_dragging_transformation{3};
    outputs.eResult = DCM_dragging_result{4};
    for (auto& pfn : outputs.table.entry) pfn = &FakeCallback;

    out.matrix = outputs.adMatrix;
    out.r0 = &outputs.adReal[0];
    out.r1 = &outputs.adReal[1];
    out.r2 = &outputs.adReal[2];
    out.i0 = &outputs.aiInt[0];
    out.i1 = &outputs.aiInt[1];
    out.i2 = &outputs.aiInt[2];
    out.g = outputs.apG;
    out.d = outputs.apD;
    out.r = outputs.apR;
    out.v = outputs.apV;
    out.e = outputs.apE;
    out.app = outputs.apApp;
    out.transforms = outputs.apTransform;
    out.transformation = &outputs.eTransformation;
    out.result = &outputs.eResult;
    out.table = &outputs.table;
  } else {
    std::memset(static_cast<void*>(&outputs), 0, sizeof outputs);
  }
  unsigned char acSnapshot[sizeof outputs];
  std::memcpy(acSnapshot, &outputs, sizeof outputs);

  StderrCapture quiet;  // the texts of construction and destruction
  dimension_system system(1e-06, 100000.0, nodes.app, nullptr);

  StderrCapture capture;
  for (const Call& call : Calls()) {
    SCOPED_TRACE(call.pcName);
    EXPECT_EQ(call.fn(system, nodes, out), 0);
    EXPECT_EQ(std::memcmp(acSnapshot, &outputs, sizeof outputs), 0) << "an output was written";
    EXPECT_EQ(DCM_application_pointer, nullptr);
  }
  EXPECT_EQ(capture.Stop(), "");
}

INSTANTIATE_TEST_SUITE_P(Arguments, DimensionSystemAnswers, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? std::string("ProgramArguments")
                                             : std::string("NullArguments");
                         });

}  // namespace
