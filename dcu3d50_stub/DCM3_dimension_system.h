// Interface of the 3D geometric constraint solver, as the 3D constraint code
// calls it.
//
// This library is a placeholder: it creates no node, computes nothing, writes
// nothing anywhere and answers every question with the zero value (null, 0).
// Output parameters are never written, so a caller finds in them what it put
// there before the call.
#pragma once

#include <cstdint>

#if defined(__GNUC__)
#define DCU3D_API __attribute__((visibility("default")))
#else
#define DCU3D_API
#endif

// Opaque nodes of the 3D solver. They share their names with the nodes of the
// 2D interface; the two interfaces never exchange nodes.
class g_node;  // geometry node
class d_node;  // dimension node between two or three geometry nodes

// Enumerations of the solver (32-bit, by value). Their enumerator values belong
// to the solver; callers pass and compare numeric codes. The placeholder returns
// the value 0 of each.
enum DCM3_solve_type : std::int32_t {};
enum DCM3_evaluate_mode : std::int32_t {};
enum DCM3_drag_result : std::int32_t {};
enum DCM3_drag_transformation : std::int32_t {};
enum DCM3_drag_mode : std::int32_t {};
enum DCM3_drag_option : std::int32_t {};
enum DCM3_undo_mode : std::int32_t {};
enum DCM3_option : std::int32_t {};
enum DCM3_d_node_status : std::int32_t {};
enum DCM3_g_node_status : std::int32_t {};
enum DCM3_rigidity_info : std::int32_t {};

// Table of the application's callback functions, addressed by position. Each
// entry has the signature its position calls for; callers store their functions
// converted to this generic type. The program first lets the solver fill the
// table (enquire_frustum_functions), overwrites its own entries and registers it.
struct DCM3_frustum_functions {
  static constexpr int entry_count = 128;
  void (*entry[entry_count])();
};

// Application pointer of the system whose callbacks are running. Null at load;
// the placeholder never runs a callback and never writes it.
extern DCU3D_API void* DCM3_application_pointer;

class DCU3D_API DCM3_dimension_system {
 public:
  // Also the default constructor. The program constructs with (itself, 1e-06, 10.0).
  explicit DCM3_dimension_system(void* application = nullptr, double = 1e-06,
                                 double = 10.0) noexcept;
  DCM3_dimension_system(const DCM3_dimension_system& other) noexcept;
  // The program deletes the system through this virtual destructor.
  virtual ~DCM3_dimension_system() noexcept;

  DCM3_dimension_system& operator=(const DCM3_dimension_system& other) noexcept;

  // Nodes; the void* is the application's own object for the new node.
  g_node* add_g(void* application) noexcept;
  d_node* add_d(void* application, g_node* g1, g_node* g2) noexcept;
  d_node* add_d(void* application, g_node* g1, g_node* g2, g_node* g3) noexcept;
  d_node* add_bounded_d(void* application, g_node* g1, g_node* g2) noexcept;
  void* application_pointer(g_node* g) noexcept;
  void erase(d_node* d) noexcept;
  void erase(g_node* g) noexcept;
  void fix(g_node* g) noexcept;
  int move_to_set(g_node* g, g_node* set) noexcept;
  int get_g_of_g(g_node* set, int size, g_node** nodes, void** applications) noexcept;
  int list_passive_g_nodes(int size, g_node** nodes, void** applications) noexcept;

  // Evaluation. Transforms are 4 x 4 homogeneous matrices passed as a pointer
  // to their rows.
  void evaluate(DCM3_evaluate_mode mode) noexcept;
  DCM3_solve_type re_evaluate(int option, DCM3_evaluate_mode mode) noexcept;
  DCM3_solve_type dynamic_evaluate(int count, g_node** nodes, int count2,
                                   g_node** nodes2, double (**transforms)[4],
                                   DCM3_drag_result* result,
                                   DCM3_drag_transformation transformation,
                                   DCM3_drag_mode mode,
                                   DCM3_drag_option option) noexcept;
  DCM3_solve_type dynamic_evaluate(int count, g_node** nodes,
                                   double (*transform)[4],
                                   DCM3_drag_result* result,
                                   DCM3_drag_transformation transformation,
                                   DCM3_drag_mode mode,
                                   DCM3_drag_option option) noexcept;
  DCM3_solve_type dynamic_evaluate(g_node* g, double* const, double* const,
                                   DCM3_drag_result* result, DCM3_drag_mode mode,
                                   DCM3_drag_option option) noexcept;
  void undo_evaluation(DCM3_undo_mode mode) noexcept;
  void reset() noexcept;
  void set_option(DCM3_option option) noexcept;

  // Queries.
  DCM3_d_node_status status(d_node* d) noexcept;
  DCM3_g_node_status status(g_node* g) noexcept;
  DCM3_rigidity_info rigidity_status(g_node* g) noexcept;
  int transform(g_node* g, double (*matrix)[4], double*, double*) noexcept;
  void help_point(g_node* g, d_node* d, double* const point) noexcept;

  // Callbacks.
  int register_frustum_functions(DCM3_frustum_functions* table) noexcept;
  void enquire_frustum_functions(DCM3_frustum_functions* table) noexcept;

 private:
  // Owned by a solver; the placeholder keeps it null.
  void* m_pSolver = nullptr;
};
