#pragma once
// Whether a directory holds the wholesale system's database, asked before a
// run touches anything there: a start elsewhere would create the company
// table in a stray directory and stop in an open-error dialog. A database
// directory holds the company table firma.dbf or at least one month
// directory YY\MM (two digits each), names found whatever their letter case.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace intra {

bool holds_database(const std::filesystem::path& directory);

// The message for a directory without a database: what it is not, and how a
// demo database is made. One text, lines ending in '\n'.
std::string not_a_database_message(const std::filesystem::path& directory);

// The check every way of running the program makes first (the screen run,
// the headless declaration): nothing when the directory holds a database;
// otherwise the message goes to `error_output` and the result is the exit
// code 2 (exit_codes.h). Creates nothing.
std::optional<int> refuse_non_database_directory(const std::filesystem::path& directory, std::FILE* error_output);

}  // namespace intra
