// A comparison written out as the companion programs write it, presented first: for tests that
// start from a comparison.
#pragma once

#include <string>

#include "results/comparison/comparison.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/report.hpp"

namespace plimbench::test {

inline std::string written(const results::Comparison& comparison, results::Format format) {
  return results::writeReport(results::present(comparison), format);
}

inline std::string pageOf(const results::Comparison& comparison, const results::Page& page) {
  return results::writePage(results::present(comparison), page);
}

}  // namespace plimbench::test
