// The SVG filter of the page.
#include "results/formats/inline_svg.hpp"

#include <algorithm>

namespace plimbench::results {
namespace {

std::string lowered(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lower;
}

// A name without its namespace prefix: "xlink:href" is an href, "svg:script" a script.
std::string_view localName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Whether the tag that starts at `svg[at]` (just past its '<') and its attributes run and fetch
// nothing; `at` is left past its '>'.
bool inertTag(std::string_view svg, std::size_t& at) {
  const auto nameEnd = [&](std::size_t from) {
    while (from < svg.size() && !isBlank(svg[from]) && svg[from] != '>' && svg[from] != '/' && svg[from] != '=') ++from;
    return from;
  };
  std::size_t end = nameEnd(at);
  const std::string element = lowered(localName(svg.substr(at, end - at)));
  // Elements that run a script, show another document, fetch a picture, a frame or a plug-in, or
  // hold a style that could import one.
  for (const std::string_view unsafe :
       {"script", "foreignobject", "image", "iframe", "embed", "object", "audio", "video", "style"}) {
    if (element == unsafe) return false;
  }
  at = end;
  while (at < svg.size() && svg[at] != '>') {
    if (isBlank(svg[at]) || svg[at] == '/') {
      ++at;
      continue;
    }
    end = nameEnd(at);
    if (end == at) return false;  // an '=' where a name belongs: not a tag to trust
    const std::string attribute = lowered(localName(svg.substr(at, end - at)));
    at = end;
    while (at < svg.size() && isBlank(svg[at])) ++at;
    std::string_view value;
    if (at < svg.size() && svg[at] == '=') {
      ++at;
      while (at < svg.size() && isBlank(svg[at])) ++at;
      if (at < svg.size() && (svg[at] == '"' || svg[at] == '\'')) {
        const std::size_t close = svg.find(svg[at], at + 1);
        if (close == std::string_view::npos) return false;
        value = svg.substr(at + 1, close - at - 1);
        at = close + 1;
      } else {
        const std::size_t from = at;
        while (at < svg.size() && !isBlank(svg[at]) && svg[at] != '>') ++at;
        value = svg.substr(from, at - from);
      }
    }
    // An event handler runs a script; a reference to anything but a place in the picture fetches
    // or runs one; so does a url() in a style that leads elsewhere.
    if (attribute.rfind("on", 0) == 0) return false;
    if ((attribute == "href" || attribute == "src") && (value.empty() || value.front() != '#')) return false;
    const std::string lowerValue = lowered(value);
    for (std::size_t url = lowerValue.find("url("); url != std::string::npos; url = lowerValue.find("url(", url + 4)) {
      std::size_t inside = url + 4;
      while (inside < lowerValue.size() && (isBlank(lowerValue[inside]) || lowerValue[inside] == '\'' || lowerValue[inside] == '"')) ++inside;
      if (inside >= lowerValue.size() || lowerValue[inside] != '#') return false;
    }
  }
  if (at >= svg.size()) return false;
  ++at;
  return true;
}

// Whether `svg` runs and fetches nothing, judged by its elements and attributes, never its text:
// a machine named like a link is a name.
bool inert(std::string_view svg) {
  std::size_t at = 0;
  while ((at = svg.find('<', at)) != std::string_view::npos) {
    ++at;
    if (svg.compare(at, 3, "!--") == 0) {
      const std::size_t end = svg.find("-->", at + 3);
      if (end == std::string_view::npos) return false;
      at = end + 3;
    } else if (svg.compare(at, 8, "![CDATA[") == 0) {
      const std::size_t end = svg.find("]]>", at + 8);
      if (end == std::string_view::npos) return false;
      at = end + 3;
    } else if (at < svg.size() && (svg[at] == '/' || svg[at] == '?' || svg[at] == '!')) {
      // An end tag, a processing instruction or a declaration: nothing that runs.
      if (at < svg.size() && svg[at] == '!' && lowered(svg.substr(at, 8)) == "!doctype") {
        // A document type can declare entities that fetch: none belongs inside a page.
        return false;
      }
      const std::size_t end = svg.find('>', at);
      if (end == std::string_view::npos) return false;
      at = end + 1;
    } else if (!inertTag(svg, at)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string inlineSvg(std::string_view svg, std::string_view idPrefix) {
  const std::size_t start = svg.find("<svg");
  if (start == std::string_view::npos) {
    return "";
  }
  std::string text(svg.substr(start));
  // The page promises to run and fetch nothing: a picture that would is left out.
  if (!inert(text)) {
    return "";
  }
  for (const std::string_view declaration :
       {" xmlns=\"http://www.w3.org/2000/svg\"", " xmlns:xlink=\"http://www.w3.org/1999/xlink\"", "<title>Gnuplot</title>"}) {
    if (const std::size_t at = text.find(declaration); at != std::string::npos) {
      text.erase(at, declaration.size());
    }
  }
  // Each place that names an id, with the prefix put in after it.
  std::string prefixed;
  prefixed.reserve(text.size() + text.size() / 8);
  constexpr std::string_view markers[] = {" id='", " id=\"", "href='#", "href=\"#", "url(#"};
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const std::string_view marker : markers) {
      if (text.compare(i, marker.size(), marker) == 0) {
        prefixed.append(marker).append(idPrefix);
        i += marker.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      prefixed += text[i++];
    }
  }
  return prefixed;
}

}  // namespace plimbench::results
