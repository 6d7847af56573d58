// The baseline of a recording of copies.
#include "results/recording/baseline.hpp"

#include <array>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace plimbench::results {
namespace {

// Decides whether an earlier result can serve as the baseline for a build and machine, and words
// the reason when it can't. The `said` overloads turn each kind of fact into text, `differs` makes
// a sentence of two unequal facts, and firstDifference picks the earliest one. baselineMismatch
// checks that build facts exist, then the number of copies, the build and last the machine, and
// returns at the first obstacle.
std::string said(const std::string& value) { return value.empty() ? "not said" : value; }
std::string said(bool value) { return value ? "on" : "off"; }
std::string said(std::int32_t value) { return std::to_string(value); }
std::string said(const std::vector<std::string>& values) {
  std::string text;
  for (const std::string& value : values) text += (text.empty() ? "" : ",") + value;
  // Passing the joined text through the string overload makes an empty list read "not said".
  return said(text);
}
template <typename T>
std::string said(const std::optional<T>& value) {
  if (!value) return "not said";
  // Chosen at compile time because the types need different code: std::to_string has no form for a
  // string, and would print a bool as 1 or 0.
  if constexpr (std::is_same_v<T, bool>) {
    return *value ? "on" : "off";
  } else if constexpr (std::is_same_v<T, std::string>) {
    return *value;
  } else {
    return std::to_string(*value);
  }
}

// "the compiler is A there, B here", where they differ.
template <typename T>
std::optional<std::string> differs(const char* fact, const T& there, const T& here) {
  // Two absent optionals compare equal and so raise no difference, while an absent one against a
  // present one does. The absent side then reads "not said".
  if (there == here) return std::nullopt;
  return std::string(fact) + " is " + said(there) + " there, " + said(here) + " here";
}

// The first of `facts` that differs, absent where none does.
template <std::size_t count>
std::optional<std::string> firstDifference(const std::array<std::optional<std::string>, count>& facts) {
  // The order of the array is the order of precedence: if both the compiler and the allocator
  // differ, only the compiler is named.
  for (const std::optional<std::string>& fact : facts) {
    if (fact) return fact;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> baselineMismatch(const Result& baseline, const Build& build, const Machine& machine) {
  if (!baseline.build) return "it says nothing of its build (saved runs carry no build facts): give a result file";
  // A result without settings is taken as recorded with one copy, so it passes this check.
  const std::int32_t copies = baseline.settings ? baseline.settings->copies : 1;
  if (copies != 1) return "it was recorded with " + std::to_string(copies) + " copies at once, not one";
  const Build& was = *baseline.build;
  // The array size is part of its type, so adding a fact means raising the 9 as well. All the
  // comparisons are made before the first difference is picked.
  const std::array<std::optional<std::string>, 9> buildFacts{
      differs("the version", was.version, build.version),
      differs("the compiler", was.compiler, build.compiler),
      differs("the optimisation", was.optimisation, build.optimisation),
      differs("the hardening", was.hardening, build.hardening),
      differs("the target", was.target, build.target),
      differs("the first order", was.firstOrder, build.firstOrder),
      differs("the methods", was.methods, build.methods),
      differs("the allocator", was.allocator, build.allocator),
      differs("huge pages", was.hugePages, build.hugePages)};
  // The build is judged before the machine, so a baseline that differs in both is reported as
  // another build.
  if (const std::optional<std::string> fact = firstDifference(buildFacts)) return "it is of another build: " + *fact;
  const Machine& on = baseline.machine;
  const std::array<std::optional<std::string>, 7> machineFacts{
      differs("the architecture", on.architecture, machine.architecture),
      differs("the CPU model", on.cpuModel, machine.cpuModel),
      differs("the number of logical CPUs", on.logicalCpus, machine.logicalCpus),
      differs("simultaneous multithreading", on.smt, machine.smt),
      differs("the L1 data cache (bytes)", on.l1dCacheBytes, machine.l1dCacheBytes),
      differs("the L2 cache (bytes)", on.l2CacheBytes, machine.l2CacheBytes),
      differs("the L3 cache (bytes)", on.l3CacheBytes, machine.l3CacheBytes)};
  if (const std::optional<std::string> fact = firstDifference(machineFacts)) {
    return "it was recorded on another machine: " + *fact;
  }
  return std::nullopt;
}

}  // namespace plimbench::results
