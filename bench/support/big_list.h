#pragma once

#include <QString>

// Writes a list full to the limit at every level (9999 categories, sub-categories
// and items, about 1.6 MB): sub-category n belongs to category n % 100, item i to
// sub-category i % 500.
void WriteBigList(const QString& path);

#include <functional>

// Runs the registered benchmarks inside an offscreen application, after `setup`;
// `teardown` runs while the application still exists.
int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& setup,
                        const std::function<void()>& teardown = {});
