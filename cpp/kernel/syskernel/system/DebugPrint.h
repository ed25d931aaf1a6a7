// The debug print: a plain text trace to the file named by the environment
// variable "PRINT", or else to the debugger output (stderr).
#pragma once

// One line: the indentation tabs, the printf-formatted text, a newline.
void DebugPrintf(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
// The same without the newline.
void DebugPrintIndented(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
// The formatted text alone: no tabs, no newline.
void DebugPrintRaw(const char* pcFormat, ...) __attribute__((format(printf, 1, 2)));
void DebugPrintIndent();
void DebugPrintUnindent();

// The frame of every dump: with a title, the title line and one level of
// indent (DebugDumpBegin); one level less and an empty line (DebugDumpEnd).
// Without a title both do nothing.
void DebugDumpBegin(const char* pcTitle);
void DebugDumpEnd(const char* pcTitle);

// Closes the print file and sets the depth to 0; the next print looks the
// file up anew (used by tests and the reset point of the test support).
void DebugPrintReset();
