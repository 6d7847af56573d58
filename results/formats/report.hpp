// A comparison written out: as a text table for a terminal, CSV for spreadsheets and plotting,
// Markdown for posting in an issue or forum, and JSON for programs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "results/comparison/presentation.hpp"
#include "results/formats/markdown_report.hpp"
#include "results/formats/terminal_text.hpp"

namespace plimbench::results {

enum class Format { text, csv, markdown, json, html, googleBenchmark, bencher };

// The format named "text", "csv", "markdown", "json", "html", "google-benchmark" (google_benchmark.hpp)
// or "bencher" (bencher.hpp).
std::optional<Format> formatNamed(std::string_view name);

// Text: per order and method each machine's median and spread (least..most) with "(k of n)"
// where fewer of its runs have a time there, and each other machine's ratio to the base with its
// 95% interval or the reason it has none, "~" where the difference is not clear and "short" where
// a median is too short to compare to 1%; then the geometric means over the orders they cover,
// the runs that failed and what the runs took of the machine, the machines' facts side by side
// (the differing first), the differences of builds and settings, notes and warnings.
//
// CSV: the header `machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high`
// and after those the verdict (`of_runs,clear,too_short,no_interval`), the machine's runs
// (`failed_runs` and the medians of its resource figures) and its facts, then one row per
// machine, method and order that any machine measured that method at (runs 0 and empty times
// where the machine has none); the ratio fields are empty for the base and where no ratio or
// interval can be stated.
//
// HTML: the page of html_report.hpp without its charts, which the companion programs draw.
std::string writeReport(const Presentation& shown, Format format);

}  // namespace plimbench::results
