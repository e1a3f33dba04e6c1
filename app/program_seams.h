#pragma once

#include "form_seams.h"

// The window's seams in one build of the program: the program's own
// (program_seams.cpp), or the benchmark's, which counts the playback's pace
// (bench/paced_seams.cpp).
FormSeams ProgramSeams();
