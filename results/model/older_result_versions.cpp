// The older versions of the result file: their copies grouped into runs, each in its place.
#include "results/model/older_result_versions.hpp"

#include <cstdint>
#include <string>
#include <utility>

#include "results/model/result_parts.hpp"
#include "results/model/wording.hpp"

namespace plimbench::results {

// Groups the flat list of entries into runs by position: index % copies is the place due, place 0
// opens a new run, and the other places join the run opened last. With 2 copies, entries 0 to 3
// become two runs, of entries 0 and 1 and of entries 2 and 3. `copies` must be 1 or more, as it is
// the divisor.
std::vector<Run> readCopyEntries(const Field& runs, std::size_t copies) {
  std::vector<Run> read;
  const std::vector<Field> entries = runs.elements();
  for (std::size_t index = 0; index < entries.size(); ++index) {
    const Field& entry = entries[index];
    std::int32_t place = 0;
    const auto field = entry.optionalMember("copy");
    if (field) place = field->whole<std::int32_t>();
    const std::size_t due = index % copies;
    if (std::cmp_not_equal(place, due)) {
      const std::string why = std::to_string(place) + ", but copy " + std::to_string(due) + " was due (settings.copies " +
                              std::to_string(copies) + ": each run's copies 0 to " + std::to_string(copies - 1) + " in turn)";
      if (field) field->refuse(why);
      entry.refuse("no copy, which stands for " + why);
    }
    if (due == 0) read.emplace_back();
    read.back().copies.push_back(readCopy(entry));
  }
  // The loop alone passes a last run cut short: 5 entries at 2 copies leave one over.
  if (entries.size() % copies != 0) {
    runs.refuse(std::to_string(entries.size()) + " entries, which make no whole runs of " + copiesWords(copies) +
                " (settings.copies)");
  }
  return read;
}

}  // namespace plimbench::results
