// Placeholder bodies of the 2D constraint-solver interface: no node is created,
// nothing is computed, every answer is the zero value and no output parameter
// is written.

#include "dimension_system.h"

#include <cstdio>
#include <cstring>

void* DCM_application_pointer = nullptr;

namespace {

// The solver's diagnostics channel: one write per text, no line end added.
void DebugOutput(const char* pcText) {
  std::fwrite(pcText, 1, std::strlen(pcText), stderr);
}

}  // namespace

dimension_system::dimension_system(double, double, void*,
                                   DCM_MEMORY_FUNCTIONS*) noexcept {
  DebugOutput(
      "XERROR: DCM2D_Stub.dll - funktion not implemented: "
      "dimension_system(double,double,void *)");
}

dimension_system::dimension_system(void*, DCM_MEMORY_FUNCTIONS*) noexcept {
  DebugOutput(
      "XERROR: DCM2D_Stub.dll - funktion not implemented: "
      "dimension_system::dimension_system(void *)");
}

dimension_system::~dimension_system() noexcept {
  DebugOutput(
      "XERROR: DCM2D_Stub.dll - funktion not implemented: "
      "dimension_system::~dimension_system(void)");
}

dimension_system& dimension_system::operator=(
    const dimension_system& other) noexcept {
  m_pSolver = other.m_pSolver;
  m_pSolverData = other.m_pSolverData;
  return *this;
}

g_node* dimension_system::add_g(void*) noexcept { return nullptr; }
g_node* dimension_system::add_copy_g(void*, g_node*) noexcept { return nullptr; }
g_node* dimension_system::add_pattern_2d(void*, g_node*, g_node*) noexcept {
  return nullptr;
}
g_node* dimension_system::add_relative_transform(void*) noexcept { return nullptr; }
d_node* dimension_system::add_d(void*, g_node*, g_node*) noexcept { return nullptr; }
d_node* dimension_system::add_d(void*, g_node*, g_node*, g_node*) noexcept {
  return nullptr;
}
d_node* dimension_system::add_d(void*, g_node*, g_node*, g_node*,
                                g_node*) noexcept {
  return nullptr;
}
r_node* dimension_system::add_r(void*, g_node*) noexcept { return nullptr; }
v_node* dimension_system::add_v(void*, d_node*) noexcept { return nullptr; }
e_node* dimension_system::add_e(void*) noexcept { return nullptr; }
e_node* dimension_system::add_e(void*, double) noexcept { return nullptr; }
int dimension_system::add_v_to_e(double, e_node*, v_node*) noexcept { return 0; }
int dimension_system::add_v_to_e(void*, e_node*, v_node*) noexcept { return 0; }

void dimension_system::change_pointer(d_node*, void*) noexcept {}
void dimension_system::change_pointer(e_node*, void*) noexcept {}
void dimension_system::change_pointer(v_node*, void*) noexcept {}
void dimension_system::changed(d_node*, DCM_changed_longevity) noexcept {}
void dimension_system::erase(d_node*) noexcept {}
void dimension_system::erase(e_node*) noexcept {}
void dimension_system::erase(g_node*) noexcept {}
void dimension_system::erase(r_node*) noexcept {}
void dimension_system::erase(v_node*) noexcept {}
void dimension_system::fix(g_node*) noexcept {}
int dimension_system::move_to_set(g_node*, g_node*) noexcept { return 0; }
void dimension_system::reset(int) noexcept {}

DCM_evaluation_type dimension_system::evaluate(int, g_node**,
                                               DCM_solving_mode) noexcept {
  return DCM_evaluation_type{};
}
DCM_evaluation_type dimension_system::re_evaluate(int, g_node**, int,
                                                  DCM_solving_mode) noexcept {
  return DCM_evaluation_type{};
}
DCM_m_and_e_outcome dimension_system::move_and_evaluate(
    int, g_node**, double (**)[3], double*, double*, DCM_solving_mode) noexcept {
  return DCM_m_and_e_outcome{};
}
DCM_evaluation_type dimension_system::dynamic_evaluate(
    int, g_node**, double (**)[3], double*, DCM_dragging_transformation*,
    DCM_dragging_result*, DCM_dragging_option, DCM_solving_mode) noexcept {
  return DCM_evaluation_type{};
}
void dimension_system::undo_evaluation(DCM_undo_mode) noexcept {}
DCM_autocon_result dimension_system::autoconstrain(
    double, double, int, g_node**, int, g_node**, int, g_node**, int, g_node**,
    int, g_node**, int, g_node**, int) noexcept {
  return DCM_autocon_result{};
}
int dimension_system::deduce_constraints(double, double, DCM_d_type) noexcept {
  return 0;
}
int dimension_system::deduce_constraints(double, double, DCM_d_type,
                                         g_node*) noexcept {
  return 0;
}
DCM_check_result dimension_system::check(void*, g_node*, g_node*, g_node*,
                                         g_node*) noexcept {
  return DCM_check_result{};
}
DCM_constraint_balance_result dimension_system::constraint_balance(
    int*, int*, int*) noexcept {
  return DCM_constraint_balance_result{};
}

d_node_status dimension_system::status(d_node*) noexcept { return d_node_status{}; }
d_node_status dimension_system::status(e_node*) noexcept { return d_node_status{}; }
g_node_status dimension_system::status(g_node*) noexcept { return g_node_status{}; }
g_node_status dimension_system::status(v_node*) noexcept { return g_node_status{}; }
int dimension_system::underdefined_status(g_node*) noexcept { return 0; }
double dimension_system::value(v_node*) noexcept { return 0.0; }
double dimension_system::pattern_value(g_node*) noexcept { return 0.0; }
void dimension_system::pattern_2d_value(g_node*, double*, double*) noexcept {}
int dimension_system::transform(g_node*, double (*)[3], double*, double*,
                                double*) noexcept {
  return 0;
}
int dimension_system::query_copy_transform(g_node*, double (*)[3]) noexcept {
  return 0;
}
int dimension_system::enquire_winding_angle(d_node*, double*) noexcept {
  return 0;
}

int dimension_system::list_g_nodes(int, g_node**, void**) noexcept { return 0; }
int dimension_system::list_e_nodes(int, e_node**, void**) noexcept { return 0; }
int dimension_system::list_d_nodes(int, d_node**, v_node**, void**) noexcept {
  return 0;
}
int dimension_system::list_r_nodes(int, r_node**, v_node**, void**) noexcept {
  return 0;
}
int dimension_system::list_v_nodes(int, v_node**, void**) noexcept { return 0; }

int dimension_system::register_frustum_functions(DCM_frustum_functions*) noexcept {
  return 0;
}
void dimension_system::enquire_frustum_functions(DCM_frustum_functions*) noexcept {}
int dimension_system::journal(const char*) noexcept { return 0; }
int dimension_system::debug_xmit(const char*, int, int) noexcept { return 0; }
