#pragma once

// String ids of the messages about the files the program writes (PDF, exported pages, crash records),
// from 2500 on.
namespace OutputTextId {

constexpr int ReplacesDatabase = 2501; // %1 the database's path
constexpr int CannotWrite = 2502; // %1 the file, %2 the system's reason

} // namespace OutputTextId
