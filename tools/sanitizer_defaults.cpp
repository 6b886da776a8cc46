// SPDX-License-Identifier: GPL-3.0-or-later
// Linked into every program of the sanitizer build (-DRERARIZE_SANITIZE=ON),
// so that the programs that the end-to-end tests start with an environment
// of their own run with the same settings as the tests. The environment
// (ASAN_OPTIONS, UBSAN_OPTIONS) still wins over these.

// The runtimes look these up by name.
extern "C" const char* __asan_default_options();
extern "C" const char* __ubsan_default_options();
extern "C" const char* __lsan_default_suppressions();

// A report aborts the program (and so can never pass for an ordinary exit
// code); UBSan stops at its first report, with the stack.
extern "C" const char* __asan_default_options() {
  return "abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1";
}
extern "C" const char* __ubsan_default_options() { return "print_stacktrace=1:halt_on_error=1"; }
// libgettextpo (gettext 0.21) keeps a few small strings of every PO file it
// reads, the lexer's copy of the file name among them, and never frees them.
extern "C" const char* __lsan_default_suppressions() { return "leak:libgettextpo.so\n"; }
