// Results of made-up machines whose speeds are known: for tests and benchmarks of comparisons at
// scale, without recording anything.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "results/model/result.hpp"

namespace plimbench::test {

// A machine that takes `speed` times the reference's time at every order, both methods, over
// `runs` runs of `orders` orders from 22 (1 s at order 22, doubling with each order). Each run is
// off by up to 1% in a pattern that every machine shares, turned by `turn` runs: machines of the
// same speed have the same medians, and machines 10% apart differ clearly.
inline results::Result madeUpResult(const std::string& name, double speed, int runs = 10, int orders = 7, int turn = 0) {
  results::Result result;
  result.machine.name = name;
  result.recordedAt = "2026-12-14T10:00:00Z";
  results::Build build;
  build.version = "0.1.0";
  build.compiler = "GNU 12.2.0";
  build.optimisation = "Release";
  build.hardening = "none";
  build.target = "x86_64-linux-gnu";
  build.firstOrder = 22;
  build.methods = {"plim", "laplace"};
  build.allocator = "pool";
  result.build = build;
  results::Settings settings;
  settings.answer = 22 + orders - 1;
  settings.runs = runs;
  result.settings = settings;
  for (int r = 0; r < runs; ++r) {
    results::Copy copy;
    const int step = (r + turn) % runs;
    const double off = 1 + 0.01 * (static_cast<double>(step) / std::max(runs - 1, 1) * 2 - 1);
    for (int o = 0; o < orders; ++o) {
      const double ms = 1000 * std::ldexp(1.0, o) * speed * off;
      results::Row row;
      row.order = 22 + o;
      row.plimMs = static_cast<std::int64_t>(std::llround(ms));
      row.laplaceMs = static_cast<std::int64_t>(std::llround(ms * 3));
      copy.table.push_back(row);
    }
    result.runs.push_back(results::Run{{std::move(copy)}});
  }
  return result;
}

}  // namespace plimbench::test
