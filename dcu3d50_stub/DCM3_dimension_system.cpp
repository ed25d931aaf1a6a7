// Placeholder bodies of the 3D constraint-solver interface: no node is created,
// nothing is computed or written, every answer is the zero value and no output
// parameter is written.

#include "DCM3_dimension_system.h"

void* DCM3_application_pointer = nullptr;

DCM3_dimension_system::DCM3_dimension_system(void*, double, double) noexcept {}

DCM3_dimension_system::DCM3_dimension_system(
    const DCM3_dimension_system& other) noexcept
    : m_pSolver(other.m_pSolver) {}

DCM3_dimension_system::~DCM3_dimension_system() noexcept {}

DCM3_dimension_system& DCM3_dimension_system::operator=(
    const DCM3_dimension_system& other) noexcept {
  m_pSolver = other.m_pSolver;
  return *this;
}

g_node* DCM3_dimension_system::add_g(void*) noexcept { return nullptr; }
d_node* DCM3_dimension_system::add_d(void*, g_node*, g_node*) noexcept {
  return nullptr;
}
d_node* DCM3_dimension_system::add_d(void*, g_node*, g_node*, g_node*) noexcept {
  return nullptr;
}
d_node* DCM3_dimension_system::add_bounded_d(void*, g_node*, g_node*) noexcept {
  return nullptr;
}
void* DCM3_dimension_system::application_pointer(g_node*) noexcept {
  return nullptr;
}
void DCM3_dimension_system::erase(d_node*) noexcept {}
void DCM3_dimension_system::erase(g_node*) noexcept {}
void DCM3_dimension_system::fix(g_node*) noexcept {}
int DCM3_dimension_system::move_to_set(g_node*, g_node*) noexcept { return 0; }
int DCM3_dimension_system::get_g_of_g(g_node*, int, g_node**, void**) noexcept {
  return 0;
}
int DCM3_dimension_system::list_passive_g_nodes(int, g_node**, void**) noexcept {
  return 0;
}

void DCM3_dimension_system::evaluate(DCM3_evaluate_mode) noexcept {}
DCM3_solve_type DCM3_dimension_system::re_evaluate(int,
                                                   DCM3_evaluate_mode) noexcept {
  return DCM3_solve_type{};
}
DCM3_solve_type DCM3_dimension_system::dynamic_evaluate(
    int, g_node**, int, g_node**, double (**)[4], DCM3_drag_result*,
    DCM3_drag_transformation, DCM3_drag_mode, DCM3_drag_option) noexcept {
  return DCM3_solve_type{};
}
DCM3_solve_type DCM3_dimension_system::dynamic_evaluate(
    int, g_node**, double (*)[4], DCM3_drag_result*, DCM3_drag_transformation,
    DCM3_drag_mode, DCM3_drag_option) noexcept {
  return DCM3_solve_type{};
}
DCM3_solve_type DCM3_dimension_system::dynamic_evaluate(
    g_node*, double* const, double* const, DCM3_drag_result*, DCM3_drag_mode,
    DCM3_drag_option) noexcept {
  return DCM3_solve_type{};
}
void DCM3_dimension_system::undo_evaluation(DCM3_undo_mode) noexcept {}
void DCM3_dimension_system::reset() noexcept {}
void DCM3_dimension_system::set_option(DCM3_option) noexcept {}

DCM3_d_node_status DCM3_dimension_system::status(d_node*) noexcept {
  return DCM3_d_node_status{};
}
DCM3_g_node_status DCM3_dimension_system::status(g_node*) noexcept {
  return DCM3_g_node_status{};
}
DCM3_rigidity_info DCM3_dimension_system::rigidity_status(g_node*) noexcept {
  return DCM3_rigidity_info{};
}
int DCM3_dimension_system::transform(g_node*, double (*)[4], double*,
                                     double*) noexcept {
  return 0;
}
void DCM3_dimension_system::help_point(g_node*, d_node*, double* const) noexcept {}

int DCM3_dimension_system::register_frustum_functions(
    DCM3_frustum_functions*) noexcept {
  return 0;
}
void DCM3_dimension_system::enquire_frustum_functions(
    DCM3_frustum_functions*) noexcept {}
