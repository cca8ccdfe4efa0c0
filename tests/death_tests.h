// The bounds checks that the death tests catch are asserts: compiled out of the build that
// make test makes (NDEBUG), kept by the debug build of make test-sanitize, which CI runs and
// where the death tests must not skip.
#pragma once

#include <gtest/gtest.h>

#ifdef NDEBUG
#ifdef ZORBELIN_SANITIZED
#define ZORBELIN_NO_ASSERTS_HERE() \
  FAIL() << "the sanitizer build runs the death tests: it must keep its asserts"
#else
#define ZORBELIN_NO_ASSERTS_HERE() \
  GTEST_SKIP() << "asserts are compiled out of this build; make test-sanitize runs it"
#endif
#endif
