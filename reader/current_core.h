#pragma once

// The core the calling thread runs on now, -1 when the system does not say.
int CurrentCore();
