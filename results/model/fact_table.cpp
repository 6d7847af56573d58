// The facts that tell recordings' builds and settings apart, and their labels.
#include "results/model/fact_table.hpp"

namespace plimbench::results {
namespace {

// Turns a reader of one build field into a reader of a whole result. The field is read only when
// the result has a build; otherwise the fact is nullopt, which keeps "not recorded" apart from an
// empty text.
template <typename Field>
std::function<std::optional<std::string>(const Result&)> ofBuild(Field field) {
  // Captured by value, because the returned function is kept in the table long after this call has
  // ended.
  return [field](const Result& result) -> std::optional<std::string> {
    return result.build ? std::optional<std::string>(field(*result.build)) : std::nullopt;
  };
}

// The same for the settings: nullopt means that the result has no settings at all.
template <typename Field>
std::function<std::optional<std::string>(const Result&)> ofSettings(Field field) {
  return [field](const Result& result) -> std::optional<std::string> {
    return result.settings ? std::optional<std::string>(field(*result.settings)) : std::nullopt;
  };
}

std::string yesNo(bool value) { return value ? "yes" : "no"; }

}  // namespace

// The table is built at the first call and then shared, so the reference stays valid for later
// callers.
const std::vector<RecordedFact>& buildAndSettingsFacts() {
  static const std::vector<RecordedFact> facts{
      {"program version", ofBuild([](const Build& b) { return b.version; })},
      {"compiler", ofBuild([](const Build& b) { return b.compiler; })},
      {"optimisation", ofBuild([](const Build& b) { return b.optimisation; })},
      {"hardening", ofBuild([](const Build& b) { return b.hardening; })},
      {"target", ofBuild([](const Build& b) { return b.target; })},
      {"first order", ofBuild([](const Build& b) { return std::to_string(b.firstOrder); })},
      {"methods", ofBuild([](const Build& b) {
         // Joined with single spaces: "plim" and "laplace" give "plim laplace". An empty list
         // gives an empty text, which still counts as recorded.
         std::string text;
         for (const std::string& method : b.methods) text += (text.empty() ? "" : " ") + method;
         return text;
       })},
      {"allocator", ofBuild([](const Build& b) { return b.allocator; })},
      {"huge pages", ofBuild([](const Build& b) { return yesNo(b.hugePages); })},
      {"answer (min)", ofSettings([](const Settings& s) { return std::to_string(s.answer); })},
      {"memory cap (bytes)",
       ofSettings([](const Settings& s) {
         // Settings without a cap read "none" rather than nullopt, since the absence of a cap is
         // itself a recorded choice.
         return s.memoryCapBytes ? std::to_string(*s.memoryCapBytes) : std::string("none");
       })},
      {"time limit (ms)",
       ofSettings([](const Settings& s) { return s.timeoutMs ? std::to_string(*s.timeoutMs) : std::string("none"); })},
      {"copies", ofSettings([](const Settings& s) { return std::to_string(s.copies); })},
      {"huge pages in the runs",
       ofSettings([](const Settings& s) { return std::string(s.hugePages == false ? "switched off" : "as built"); })},
  };
  return facts;
}

}  // namespace plimbench::results
