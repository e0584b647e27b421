#pragma once
// `intrastat declare`: the declaration without the screen, for scripts and
// scheduled jobs, run from the database directory:
//
//   intrastat declare --type P|W [--month MM.YY] [--number N] [--revision V]
//                     [--kinds FV,WZ] [--direction UE] [--merge DIR] [--out FILE]
//
// It starts as the workstation does (station registered, the month's tables
// opened) but never rebuilds the indexes; takes the header the form would
// propose (intra\intra.dbf, today's month, number and revision 1) with the
// options over it, stores no header; runs the same declaration core as the
// screen (declaration_run.h) into the same tables and writes the same file;
// frees the station; prints one line: the file, positions, total value.
// It needs no terminal. Its exit codes are the program's (exit_codes.h).
#include <string>
#include <vector>

#include "main/exit_codes.h"

namespace intra {

// The usage text of `intrastat declare`, with the exit codes.
extern const char* const kDeclareUsage;

// Runs `intrastat declare` with the arguments after "declare", in the
// current directory; returns the exit code. Messages go to stderr, the
// result line to stdout.
int run_declare(const std::vector<std::string>& arguments);

}  // namespace intra
