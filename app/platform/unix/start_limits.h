#pragma once

#include <optional>
#include <string>

// What the window needs of the process's limits before anything starts,
// checked while a shortfall can still end the program with one line and
// nothing lost: each function gives the reason it cannot start, or nothing.

// Free descriptors: the limit less those already open (a caller may hand
// down many). The soft limit is raised as far as the hard one allows.
std::optional<std::string> OpenFilesShortfall();

// Address space: below a floor measured on the whole run (window, fonts,
// music and the notice), a library would fail half-way, in a thread it
// cannot start or a block it cannot map.
std::optional<std::string> AddressSpaceShortfall();

// Threads: the toolkit starts some of its own and waits for them without
// bound when one cannot start (the window system's reader, the bus
// connection, the painting helper). They are tried first, all at once, and
// the painting helper is started here and kept, so that painting never
// needs a new thread later.
std::optional<std::string> ThreadsShortfall();
