// Default runtime options of the sanitizer build, linked into every
// executable so that tests and discovery runs need no environment. Options
// given in ASAN_OPTIONS / UBSAN_OPTIONS / LSAN_OPTIONS still override these.

#ifndef KALV_SANITIZER_DIR
#error "KALV_SANITIZER_DIR must name the folder of the suppression files"
#endif

extern "C" {

__attribute__((visibility("default"), used)) const char *__asan_default_options()
{
    return "detect_leaks=1:strict_string_checks=0:detect_stack_use_after_return=0"
           ":allocator_may_return_null=0:suppressions=" KALV_SANITIZER_DIR "/asan.supp";
}

__attribute__((visibility("default"), used)) const char *__lsan_default_options()
{
    return "suppressions=" KALV_SANITIZER_DIR "/lsan.supp:print_suppressions=0";
}

__attribute__((visibility("default"), used)) const char *__ubsan_default_options()
{
    return "print_stacktrace=1:halt_on_error=1:suppressions=" KALV_SANITIZER_DIR "/ubsan.supp";
}

}
