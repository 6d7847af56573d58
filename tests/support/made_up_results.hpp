// Results of made-up machines whose speeds are known: for tests and benchmarks of comparisons at
// scale, without recording anything.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "results/model/result.hpp"
#include "results/statistics/statistics.hpp"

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

// A number of the standard normal distribution from two of `random`'s (Box and Muller).
inline double normalOf(results::Random& random) {
  const double u = (static_cast<double>(random.next() >> 11U) + 0.5) / 9007199254740992.0;
  const double v = static_cast<double>(random.next() >> 11U) / 9007199254740992.0;
  return std::sqrt(-2 * std::log(u)) * std::cos(6.283185307179586 * v);
}

// `count` dated recordings of one machine ("box", one a day from 2027-01-01), each of `runs`
// runs at orders 20 to 22 (400, 800 and 1600 ms): from recording `stepAt` (from 0) on every time
// is `step` times as long. Each run is off by a factor drawn for it as a whole (1% spread) and
// each cell by one of its own (0.5%), from the library's generator for `seed`.
inline std::vector<results::Result> madeUpHistory(std::uint64_t seed, std::size_t count, std::size_t stepAt, double step,
                                                  int runs = 9) {
  results::Random random(seed * 0x9e3779b97f4a7c15U + 1);
  std::vector<results::Result> history;
  for (std::size_t h = 0; h < count; ++h) {
    results::Result result = madeUpResult("box", 1, 0, 0);
    char date[32];
    std::snprintf(date, sizeof date, "2027-01-%02dT10:00:00Z", static_cast<int>(h + 1));
    result.recordedAt = date;
    result.machine.kernel = "Linux 6.1";
    result.build->firstOrder = 20;
    result.build->methods = {"plim"};
    result.settings->runs = runs;
    const double level = h >= stepAt ? step : 1;
    for (int r = 0; r < runs; ++r) {
      const double run = std::exp(0.01 * normalOf(random));
      results::Copy copy;
      for (int o = 0; o < 3; ++o) {
        const double ms = 400 * std::ldexp(1.0, o) * level * run * std::exp(0.005 * normalOf(random));
        copy.table.push_back(results::Row{20 + o, static_cast<std::int64_t>(std::llround(ms)), std::nullopt});
      }
      result.runs.push_back(results::Run{{std::move(copy)}});
    }
    history.push_back(std::move(result));
  }
  return history;
}

}  // namespace plimbench::test
