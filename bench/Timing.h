// The benchmarks' clock: the best of several runs of a step, in milliseconds.
#pragma once

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

inline double Best(int ARepeats, const std::function<void()> &AWork) {
  double best = 1e300;
  for (int i = 0; i < ARepeats; ++i) {
    QElapsedTimer timer;
    timer.start();
    AWork();
    best = std::min(best, double(timer.nsecsElapsed()) / 1e6);
  }
  return best;
}
