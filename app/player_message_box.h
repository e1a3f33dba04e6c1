#pragma once

#include <QString>

// The module player's own messages ("Invalid File Name : ...", "Cannot
// Access Sound Routines!"): a plain box, captioned with the application title.
void ShowPlayerMessage(const QString& text);
