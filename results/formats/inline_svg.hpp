// gnuplot's SVG made fit to sit inside a page, and refused where it would run or fetch something.
#pragma once

#include <string>
#include <string_view>

namespace plimbench::results {

// gnuplot's SVG for a place inside a page: from the <svg> element on (no XML prolog or document
// type), without the namespace declarations HTML does not need, every id and every reference to
// one starting with `idPrefix`, so that two charts on one page keep their own. Empty where `svg`
// holds no <svg> element, or one that would run or fetch something: judged by its elements (a
// script, a foreign object, an image, a frame, a style) and attributes (an event handler such as
// onload, an href or src that is not a place in the picture, a url() to elsewhere), never by its
// text, so that a machine named like a link keeps its charts.
std::string inlineSvg(std::string_view svg, std::string_view idPrefix);

}  // namespace plimbench::results
