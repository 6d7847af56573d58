// The result file: a recorded result as JSON text, named by its format and version, and back.
// Written by result_writer and read by result_reader, the older versions' runs by
// older_result_versions; this header gives callers both directions.
#pragma once

#include "results/model/result_reader.hpp"
#include "results/model/result_writer.hpp"
