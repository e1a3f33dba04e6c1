#pragma once

#include <functional>

class QWidget;

// Runs `work` once, from the event loop, right after `window` has been painted
// for the first time: for what the first sight of the window need not wait for.
void AfterFirstPaint(QWidget& window, std::function<void()> work);
