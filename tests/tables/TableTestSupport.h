// Shared by the grid-table tests: the tables of both families and the text of an expected error.
#pragma once

#include "tables/Table.h"
#include "tables/TableChart.h"

#include <exception>
#include <string>

// The message of the exception `fn` throws, or "<no error>" when it returns normally.
template <class Fn>
std::string Message(Fn&& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "<no error>";
}
