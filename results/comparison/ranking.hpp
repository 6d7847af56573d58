// The answer a comparison opens with, decided once from its geometric means: for each other
// machine and method one sentence that says faster or slower in words, by how much, how sure and
// over what orders; and from three machines on, the machines ranked by their geometric mean, in
// groups of those that cannot be told apart.
//
// A ranking's ratios are to its reference: the fastest machine of the method, or the base where
// the reader named one. The comparison has each machine's mean over the base's with its interval;
// a ratio of two other machines divides their means, and its interval adds the two intervals'
// half-widths on the log scale as if the two were independent. They share the base's runs, whose
// noise then counts twice: the interval is wider than the machines' own noise makes it, never
// narrower, so a difference it calls clear is one.
//
// Rank groups: the machines in order of their ratio, each adjacent pair is clearly different
// where the interval of the slower's ratio to the faster's leaves out 1 and the difference it
// stands for, at the faster's typical time, is at least resolutionMs. A group is a longest run of
// machines whose adjacent pairs are all not clearly different; each takes the ranks of its first
// and last place ("1-3"). A machine without a geometric mean (too few orders or runs) is listed
// after the ranked ones, without a rank.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "results/comparison/answer.hpp"
#include "results/comparison/comparison.hpp"

namespace plimbench::results {

// "1" or "1-3" (with `dash` between); "-" for a machine without a rank.
std::string rankText(const Standing& standing, const char* dash = "-");

// How the ranking's reference is named: "fastest", "base", or "lowest mean" for the fastest
// machine's place where others share its rank and it is not clearly the fastest.
std::string referenceWord(const MethodRanking& ranking);

// A standing's geometric mean with the decimals that tell it and its interval's ends from 1:
// "1.003"; "-" without a mean.
std::string standingRatioText(const Standing& standing);

// A standing's interval with `between` between its ends, with the decimals of its mean; or why it
// has none: the reference's word, "no geometric mean", "too few runs".
std::string standingIntervalText(const Standing& standing, const MethodRanking& ranking, const char* between);

// The answer of `comparison`: the rankings are to the base where `toBase`, to each method's
// fastest machine otherwise. compareMachines decides it once, into comparison.answer.
Answer answerOf(const Comparison& comparison, bool toBase);

// The sentence for `mean`, with "PLIM: " in front where `withMethod`.
std::string verdictSentence(const Comparison& comparison, const MeanRatio& mean, bool withMethod);

}  // namespace plimbench::results
