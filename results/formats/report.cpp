// The formats by name, and the one call that writes any of them.
#include "results/formats/report.hpp"

#include "results/formats/bencher.hpp"
#include "results/formats/csv_report.hpp"
#include "results/formats/google_benchmark.hpp"
#include "results/formats/html_report.hpp"
#include "results/formats/json_report.hpp"
#include "results/formats/markdown_report.hpp"
#include "results/formats/text_report.hpp"

namespace plimbench::results {

std::optional<Format> formatNamed(std::string_view name) {
  if (name == "text") return Format::text;
  if (name == "csv") return Format::csv;
  if (name == "markdown") return Format::markdown;
  if (name == "json") return Format::json;
  if (name == "html") return Format::html;
  if (name == "google-benchmark") return Format::googleBenchmark;
  if (name == "bencher") return Format::bencher;
  return std::nullopt;
}

std::string writeReport(const Presentation& shown, Format format) {
  // The formats for programs write the figures exactly as the comparison has them.
  const Comparison& figures = *shown.figures;
  switch (format) {
    case Format::text:
      return textReport(shown);
    case Format::csv:
      return csvReport(figures);
    case Format::markdown:
      return markdownReport(shown);
    case Format::json:
      return jsonReport(figures);
    case Format::googleBenchmark:
      return writeGoogleBenchmark(figures);
    case Format::bencher:
      return writeBencher(figures);
    case Format::html:
      // The page without its charts: the companion programs draw them (see the page pipeline).
      return writePage(shown, Page{});
  }
  return textReport(shown);
}

}  // namespace plimbench::results
