#pragma once

#include <QWidget>
#include <functional>

// Calls `then` once, from the event loop, after `window` has first been
// painted and handed to the window system. For start-up work that must not
// hold up the first picture.
void AfterFirstPaint(QWidget& window, std::function<void()> then);
