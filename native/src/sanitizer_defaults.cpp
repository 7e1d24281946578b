// Defaults of the sanitizer runtimes for the sanitized program; the environment
// (ASAN_OPTIONS, UBSAN_OPTIONS) still overrides them. Built only with CHIMELO_SANITIZE.

extern "C" {

// The program keeps its state, and GTK and the web engine their caches, until the process
// ends: a leak report at exit would list them all.
const char* __asan_default_options() {
  return "detect_leaks=0";
}

const char* __ubsan_default_options() {
  return "print_stacktrace=1:suppressions=" CHIMELO_UBSAN_SUPPRESSIONS;
}
}
