// The saved-run reader: a small state machine over the lines, which knows the table's layout as
// the program's driver writes it (a label " 9x 9 | ", cells right-aligned in nine places).
#include "results/model/saved_run.hpp"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/table_layout.hpp"
#include "results/model/result_check.hpp"

namespace plimbench::results {
namespace {

using platform::columnBar;
using platform::plimCellOff;
using platform::tableHead;
using platform::tableRule;
constexpr std::string_view abnormalEnd = "Abnormal program termination";
constexpr auto cellWidth = static_cast<std::size_t>(platform::cellWidth);

[[noreturn]] void refuse(const std::string& why) { throw Refused("not a plimbench table: " + why); }

// The number that `text` is when it is written as the program writes a time: right-aligned in
// nine places or more, without leading zeros or a plus sign.
std::optional<std::int64_t> alignedNumber(std::string_view text) {
  const auto digits = text.find_first_not_of(' ');
  if (digits == std::string_view::npos) {
    return std::nullopt;
  }
  std::int64_t number = 0;
  const char* end = text.data() + text.size();
  // from_chars takes a minus sign but no plus sign, and `stop` must reach the end, so "12a" is
  // refused.
  const auto [stop, error] = std::from_chars(text.data() + digits, end, number);
  if (error != std::errc() || stop != end) {
    return std::nullopt;
  }
  // Writing the number back and comparing settles the layout in one step: a padded "007" gives 7,
  // whose own form differs, and "-0" fails likewise. A time of ten digits is wider than the cell
  // and may have no blanks before it.
  std::string written = std::to_string(number);
  if (written.size() < cellWidth) {
    written.insert(0, cellWidth - written.size(), ' ');
  }
  if (written != text) {
    return std::nullopt;
  }
  return number;
}

// " 9x 9 | ", "22x22 | ", "100x100 | ": the order in two places at least, twice.
std::string orderLabel(std::int32_t order) {
  std::string number = std::to_string(order);
  constexpr auto orderWidth = static_cast<std::size_t>(platform::orderWidth);
  if (number.size() < orderWidth) {
    number.insert(0, orderWidth - number.size(), ' ');
  }
  return number + "x" + number + std::string(columnBar);
}

// Takes the lines in order through read, then the whole text through finish. The stage only moves
// forward, from beforeHead through head and lines to afterTable. A line that does not fit its
// stage is refused, except before the head, where it is passed over.
class SavedRunReader {
 public:
  void read(std::string_view line) {
    ++lineNumber_;
    if (line.ends_with('\r')) {
      line.remove_suffix(1);
    }
    line_ = line;
    switch (stage_) {
      case Stage::beforeHead:
        if (line == tableHead) {
          stage_ = Stage::head;
        }
        return;
      case Stage::head:
        if (line != tableRule) {
          refuseLine("should be the rule under the table head");
        }
        stage_ = Stage::lines;
        return;
      case Stage::lines:
        // The first empty line closes the table for good: a table line after it is refused in
        // afterTable.
        if (line.empty() || line == abnormalEnd) {
          endTable(line);
          return;
        }
        readTableLine(line);
        return;
      case Stage::afterTable:
        if (!line.empty() && line != abnormalEnd) {
          refuseLine("follows the end of the table");
        }
        endTable(line);
        return;
    }
  }

  // Text that ends while the stage is still `lines` is complete, as the table needs no closing
  // line. run_ is moved out at the end, so finish may be called only once.
  Copy finish(std::string_view text) {
    if (stage_ == Stage::beforeHead) {
      refuse("no table head (\"" + std::string(tableHead) + "\") found");
    }
    if (stage_ == Stage::head) {
      refuse("the table head is not followed by its rule");
    }
    if (run_.table.empty()) {
      refuse("the table has no lines");
    }
    run_.console = std::string(text);
    // A negative time is the program's clock set back during a pass: the output is the program's
    // own, but the run says nothing of the machine.
    if (const std::optional<std::string> back = clockWentBack(run_.table)) {
      run_.ending = Ending::failed;
      run_.failure = *back;
    }
    return std::move(run_);
  }

 private:
  enum class Stage { beforeHead, head, lines, afterTable };

  // line_ is a view of the caller's text, set by read before any check of that line. Lines are
  // counted from 1, those before the head included.
  [[noreturn]] void refuseLine(const std::string& why) const {
    refuse("line " + std::to_string(lineNumber_) + " " + why + ": \"" + std::string(line_) + "\"");
  }

  void endTable(std::string_view line) {
    stage_ = Stage::afterTable;
    if (line == abnormalEnd) {
      run_.exitStatus = outOfMemoryExitStatus;
      run_.ending = Ending::outOfMemory;
    }
  }

  void readTableLine(std::string_view line) {
    const auto x = line.find('x');
    const auto digits = line.find_first_not_of(' ');
    // Wants blanks, then nothing but digits up to the x. `digits >= x` turns away a line such as
    // "x9", with no number before the x.
    if (x == std::string_view::npos || digits >= x || line.find_first_not_of("0123456789", digits) != x) {
      refuseLine("is not a table line");
    }
    Row row;
    const bool parsed = std::from_chars(line.data() + digits, line.data() + x, row.order).ec == std::errc();
    // Builds the whole label from the first number and compares, which checks the padding, the
    // second number and the bar together: "22x23 | " fails against "22x22 | ". A number too large
    // for row.order fails to parse.
    const std::string label = parsed ? orderLabel(row.order) : std::string();
    if (!parsed || !line.starts_with(label)) {
      refuseLine("has a malformed order label");
    }
    std::string_view rest = line.substr(label.size());

    // This text stands for the cell and its bar together, so the Laplace cell follows right after
    // it.
    if (rest.starts_with(plimCellOff)) {
      rest.remove_prefix(plimCellOff.size());
    } else {
      const auto bar = rest.find(columnBar);
      // A missing bar leaves plimMs empty and so is refused, which keeps npos out of the sum
      // below.
      row.plimMs = bar == std::string_view::npos ? std::nullopt : alignedNumber(rest.substr(0, bar));
      if (!row.plimMs) {
        refuseLine("has a malformed PLIM cell");
      }
      rest.remove_prefix(bar + columnBar.size());
    }
    if (!rest.empty()) {
      row.laplaceMs = alignedNumber(rest);
      if (!row.laplaceMs) {
        refuseLine("has a malformed Laplace cell");
      }
    }

    const std::optional<Row> previous =
        run_.table.empty() ? std::nullopt : std::optional<Row>(run_.table.back());
    // Each refuseLine throws, so no case runs on into the next. Order 23 after 21 is refused with
    // "skips from order 21".
    switch (lineFault(previous, row)) {
      case LineFault::none: break;
      case LineFault::firstOrderOutOfRange:
        refuseLine("starts at order " + std::to_string(row.order) + ", where no build starts (" +
                   std::to_string(leastFirstOrder) + " to " + std::to_string(mostFirstOrder) + ")");
      case LineFault::orderNotNext: refuseLine("skips from order " + std::to_string(previous->order));
      case LineFault::noMethod: refuseLine("measures no method");
      case LineFault::plimBack: refuseLine("measures PLIM again after it was dropped");
      case LineFault::laplaceBack: refuseLine("measures Laplace again after it was dropped");
    }
    // A clock set back gives a negative time, which the program prints as it is; no clock
    // gives one of decades.
    if (row.plimMs.value_or(0) >= timeBoundMs || row.laplaceMs.value_or(0) >= timeBoundMs) {
      refuseLine("has a time of 10^12 ms or more");
    }
    run_.table.push_back(row);
  }

  Stage stage_ = Stage::beforeHead;
  int lineNumber_ = 0;
  std::string_view line_;
  Copy run_;
};

}  // namespace

Copy readSavedRun(std::string_view text) {
  SavedRunReader reader;
  for (std::string_view rest = text; !rest.empty();) {
    const auto end = rest.find('\n');
    // For a last line without a line feed `end` is npos, and substr takes all that is left.
    reader.read(rest.substr(0, end));
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
  }
  return reader.finish(text);
}

}  // namespace plimbench::results
