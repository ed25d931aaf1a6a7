// Interface of the 2D geometric constraint solver, as the 2D parametrics call it.
//
// This library is a placeholder: it creates no node, computes nothing and answers
// every question with the zero value (null node, 0, 0.0). Output parameters are
// never written, so a caller finds in them what it put there before the call.
// The constructors and the destructor report on stderr that the solver is absent.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__GNUC__)
#define DCU2D_API __attribute__((visibility("default")))
#else
#define DCU2D_API
#endif

// Opaque solver nodes. The application only holds pointers to them.
class g_node;  // geometry node
class d_node;  // dimension node between two to four geometry nodes
class r_node;  // dimension on a single geometry node
class v_node;  // variable node, attached to a dimension node
class e_node;  // equation node, a combination of variable nodes

// Enumerations of the solver (32-bit, by value). Their enumerator values belong
// to the solver; callers pass and compare numeric codes. The placeholder returns
// the value 0 of each.
enum DCM_evaluation_type : std::int32_t {};
enum DCM_solving_mode : std::int32_t {};
enum DCM_autocon_result : std::int32_t {};
enum DCM_changed_longevity : std::int32_t {};
enum DCM_m_and_e_outcome : std::int32_t {};
enum DCM_dragging_transformation : std::int32_t {};
enum DCM_dragging_result : std::int32_t {};
enum DCM_dragging_option : std::int32_t {};
enum DCM_undo_mode : std::int32_t {};
enum DCM_check_result : std::int32_t {};
enum DCM_constraint_balance_result : std::int32_t {};
enum DCM_d_type : std::int32_t {};
enum d_node_status : std::int32_t {};
enum g_node_status : std::int32_t {};

// Memory-allocation callbacks a solver may use instead of its own heap.
// The program passes none (null).
struct DCM_MEMORY_FUNCTIONS {
  void* (*allocate)(std::size_t size);
  void (*release)(void* block);
};

// Table of the application's callback functions, addressed by position. Each
// entry has the signature its position calls for; callers store their functions
// converted to this generic type. The program first lets the solver fill the
// table (enquire_frustum_functions), overwrites its own entries and registers it.
struct DCM_frustum_functions {
  static constexpr int entry_count = 128;
  void (*entry[entry_count])();
};

// Application pointer of the system whose callbacks are running. Null at load;
// the placeholder never runs a callback and never writes it.
extern DCU2D_API void* DCM_application_pointer;

class DCU2D_API dimension_system {
 public:
  // The program constructs with (1e-06, 100000.0, itself, no memory functions).
  dimension_system(double, double, void* application,
                   DCM_MEMORY_FUNCTIONS* memory = nullptr) noexcept;
  // Also the default constructor.
  explicit dimension_system(void* application = nullptr,
                            DCM_MEMORY_FUNCTIONS* memory = nullptr) noexcept;
  ~dimension_system() noexcept;

  dimension_system& operator=(const dimension_system& other) noexcept;

  // Adding nodes; the void* is the application's own object for the new node.
  g_node* add_g(void* application) noexcept;
  g_node* add_copy_g(void* application, g_node* original) noexcept;
  g_node* add_pattern_2d(void* application, g_node* first, g_node* second) noexcept;
  g_node* add_relative_transform(void* application) noexcept;
  d_node* add_d(void* application, g_node* g1, g_node* g2) noexcept;
  d_node* add_d(void* application, g_node* g1, g_node* g2, g_node* g3) noexcept;
  d_node* add_d(void* application, g_node* g1, g_node* g2, g_node* g3,
                g_node* g4) noexcept;
  r_node* add_r(void* application, g_node* g) noexcept;
  v_node* add_v(void* application, d_node* d) noexcept;
  e_node* add_e(void* application) noexcept;
  e_node* add_e(void* application, double value) noexcept;
  int add_v_to_e(double coefficient, e_node* e, v_node* v) noexcept;
  int add_v_to_e(void* application, e_node* e, v_node* v) noexcept;

  // Changing and removing nodes.
  void change_pointer(d_node* d, void* application) noexcept;
  void change_pointer(e_node* e, void* application) noexcept;
  void change_pointer(v_node* v, void* application) noexcept;
  void changed(d_node* d, DCM_changed_longevity longevity) noexcept;
  void erase(d_node* d) noexcept;
  void erase(e_node* e) noexcept;
  void erase(g_node* g) noexcept;
  void erase(r_node* r) noexcept;
  void erase(v_node* v) noexcept;
  void fix(g_node* g) noexcept;
  int move_to_set(g_node* g, g_node* set) noexcept;
  void reset(int mode) noexcept;

  // Evaluation. Transforms are 3 x 3 homogeneous matrices passed as a pointer to
  // their rows; operations that move several nodes take an array of them.
  DCM_evaluation_type evaluate(int count, g_node** nodes,
                               DCM_solving_mode mode) noexcept;
  DCM_evaluation_type re_evaluate(int count, g_node** nodes, int option,
                                  DCM_solving_mode mode) noexcept;
  DCM_m_and_e_outcome move_and_evaluate(int count, g_node** nodes,
                                        double (**transforms)[3], double*,
                                        double*, DCM_solving_mode mode) noexcept;
  DCM_evaluation_type dynamic_evaluate(int count, g_node** nodes,
                                       double (**transforms)[3], double*,
                                       DCM_dragging_transformation* transformation,
                                       DCM_dragging_result* result,
                                       DCM_dragging_option option,
                                       DCM_solving_mode mode) noexcept;
  void undo_evaluation(DCM_undo_mode mode) noexcept;
  DCM_autocon_result autoconstrain(double, double, int n1, g_node** l1, int n2,
                                   g_node** l2, int n3, g_node** l3, int n4,
                                   g_node** l4, int n5, g_node** l5, int n6,
                                   g_node** l6, int option) noexcept;
  int deduce_constraints(double, double, DCM_d_type type) noexcept;
  int deduce_constraints(double, double, DCM_d_type type, g_node* g) noexcept;
  DCM_check_result check(void* application, g_node* g1, g_node* g2, g_node* g3,
                         g_node* g4) noexcept;
  DCM_constraint_balance_result constraint_balance(int*, int*,
                                                   int*) noexcept;

  // Queries.
  d_node_status status(d_node* d) noexcept;
  d_node_status status(e_node* e) noexcept;
  g_node_status status(g_node* g) noexcept;
  g_node_status status(v_node* v) noexcept;
  int underdefined_status(g_node* g) noexcept;
  double value(v_node* v) noexcept;
  double pattern_value(g_node* g) noexcept;
  void pattern_2d_value(g_node* g, double*, double*) noexcept;
  int transform(g_node* g, double (*matrix)[3], double*, double*,
                double*) noexcept;
  int query_copy_transform(g_node* g, double (*matrix)[3]) noexcept;
  int enquire_winding_angle(d_node* d, double* angle) noexcept;

  // Listing nodes: the count written into the arrays.
  int list_g_nodes(int size, g_node** nodes, void** applications) noexcept;
  int list_e_nodes(int size, e_node** nodes, void** applications) noexcept;
  int list_d_nodes(int size, d_node** nodes, v_node** variables,
                   void** applications) noexcept;
  int list_r_nodes(int size, r_node** nodes, v_node** variables,
                   void** applications) noexcept;
  int list_v_nodes(int size, v_node** nodes, void** applications) noexcept;

  // Callbacks, journal and debugging.
  int register_frustum_functions(DCM_frustum_functions* table) noexcept;
  void enquire_frustum_functions(DCM_frustum_functions* table) noexcept;
  int journal(const char* file) noexcept;
  int debug_xmit(const char* text, int, int) noexcept;

 private:
  // Owned by a solver; the placeholder keeps them null.
  void* m_pSolver = nullptr;
  void* m_pSolverData = nullptr;
};
