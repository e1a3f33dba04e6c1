/*
 * Passes on sched_getcpu's answer, including its -1 on failure.
 */
#include "current_core.h"

#include <sched.h>

int CurrentCore()
{
    return sched_getcpu();
}
