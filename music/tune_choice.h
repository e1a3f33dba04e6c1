#pragma once

#include <QString>

#include <functional>

// Draws a whole number from low to high, each equally likely.
using RandomSource = std::function<int(int low, int high)>;

// A generator seeded from the clock.
RandomSource ClockSeededRandom();

// Draws from 1 to 10 until the number is 3, 6 or 9, so each of the three
// tunes is equally likely, and names the tune: "SONG3", "SONG6" or "SONG9".
QString ChooseTune(const RandomSource& random);
