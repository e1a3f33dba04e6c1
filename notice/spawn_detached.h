#pragma once

#include <QByteArray>
#include <QList>

#include <sys/types.h>

// Starts a program with exactly these arguments (the first is the program,
// looked up on PATH when it holds no slash) and does not wait for it. No
// shell ever sees the arguments, so a path with spaces, quotes or "$(...)"
// reaches the program as it is. It runs in a session of its own, with its
// standard input, output and error on /dev/null (a pipe the caller's
// caller reads then closes when the caller ends) and every signal as the
// system sets it by default; it inherits no other descriptor. True when
// it was started.
bool SpawnDetached(const QList<QByteArray>& arguments);

// The same, for a caller that watches the child: its process id, or -1.
pid_t SpawnWatched(const QList<QByteArray>& arguments);
