// Basic type names of the kernel.
#pragma once

#include <cstdint>

// Some C headers (glib, ODBC) define TRUE and FALSE as macros. The
// enumeration is defined without them; a file that has them keeps them
// (with the same values 1 and 0).
#pragma push_macro("TRUE")
#pragma push_macro("FALSE")
#undef TRUE
#undef FALSE

// The kernel's Boolean.
enum XBOOL : int32_t { FALSE = 0, TRUE = 1 };

#pragma pop_macro("FALSE")
#pragma pop_macro("TRUE")

using XCHAR = char;
using XINT2 = int16_t;
using XVOID = void;
