// What the timing programs share: the median of their rounds, and output that goes nowhere, as
// `korvanel check > NUL`.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "tools/korvanel/sink.h"

inline double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

class Nowhere final : public Sink {
  void Put(const char*, std::size_t) override {}
};
