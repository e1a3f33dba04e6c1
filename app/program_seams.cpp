/*
 * Supplies the window with a FormSeams built from empty braces.
 */
#include "program_seams.h"

FormSeams ProgramSeams()
{
    return {};
}
