// A comparison written out: as a text table for a terminal, CSV for spreadsheets and plotting,
// Markdown for posting in an issue or forum, and JSON for programs.
#pragma once

#include <string>
#include <string_view>
#include <optional>

#include "results/comparison.hpp"

namespace plimbench::results {

enum class PLIM_format { text, csv, markdown, json, html };

// The format named "text", "csv", "markdown", "json" or "html".
std::optional<PLIM_format> formatNamed(std::string_view name);

// Text: per order and method each machine's median and spread (least..most), and each other
// machine's ratio to the base with its 95% interval and "~" where the interval holds 1; then the
// geometric means, the differences of builds and settings, notes and warnings.
//
// CSV: the header `machine,method,order,runs,median_ms,min_ms,max_ms,ratio,ratio_low,ratio_high`,
// then one row per machine, method and order that any machine measured that method at (runs 0
// and empty times where the machine has none); the ratio fields are empty for the base and where
// no ratio or interval can be stated.
//
// HTML: the page of html_report.hpp, its charts drawn by gnuplot where it can.
std::string writeReport(const PLIM_comparison& comparison, PLIM_format format);

}  // namespace plimbench::results
