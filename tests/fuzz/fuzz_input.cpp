// Reading the fuzzer's bytes as an input's text, and the round trip of what is read.
#include "fuzz_input.hpp"

#include <cstdlib>
#include <string>

#include "results/model/result_file.hpp"
#include "results/model/saved_run.hpp"

namespace plimbench::fuzz {

std::optional<results::Result> readFuzzInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    if (!results::isResultFileText(text)) {
      results::Result result;
      result.machine.name = "saved";
      result.runs.push_back(results::Run{{results::readSavedRun(text)}});
      return result;
    }
    results::Result result = results::readResultFile(text);
    try {
      static_cast<void>(results::readResultFile(results::writeResultFile(result)));
    } catch (const results::Refused&) {
      // What the reader took, the writer wrote so that the reader refuses it.
      std::abort();
    }
    return result;
  } catch (const results::Refused&) {
    return std::nullopt;
  }
}

}  // namespace plimbench::fuzz
