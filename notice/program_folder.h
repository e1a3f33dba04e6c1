#pragma once

#include <QByteArray>

// The folder the running program was started from, as the system names it,
// byte for byte (no trailing slash); empty when it cannot be told. Programs
// installed beside it, or put beside it by the build, are found from here.
QByteArray ProgramFolder();
