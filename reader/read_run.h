#pragma once

#include <cstdio>

#include "read_command_line.h"

// velmoran-read's run once its command line is read: every argument taken
// apart into files and messages, every application in them read and
// written to `out`, notes and failures to `err` one line each (with `out`
// flushed first, so that both keep their order on one terminal). Returns
// the exit status: 1 when anything could not be read, when no application
// was found at all, or when the output could not be written; else 0.
int RunReader(const ReadCommand& command, std::FILE* out, std::FILE* err);
