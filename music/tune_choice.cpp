/*
 * Draws a tune name by rejection sampling from a random source that the caller passes in.
 */
#include "tune_choice.h"

#include <chrono>
#include <memory>
#include <random>

RandomSource ClockSeededRandom()
{
    const auto seed = std::chrono::system_clock::now().time_since_epoch().count();
    auto engine = std::make_shared<std::mt19937>(std::mt19937::result_type(seed));
    // Copies of the returned function share one engine, so they continue a single sequence instead
    // of repeating it.
    return [engine](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(*engine);
    };
}

QString ChooseTune(const RandomSource& random)
{
    int number = 0;
    do
        number = random(1, 10);
    while (number != 3 && number != 6 && number != 9);
    return QStringLiteral("SONG%1").arg(number);
}
