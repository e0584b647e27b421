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
// It needs no terminal.
#include <string>
#include <vector>

namespace intra {

// Exit codes of the program, one table for every way of running it.
enum DeclareExit : int {
  kExitDone = 0,      // done
  kExitFailed = 1,    // failed; the message is on stderr
  kExitCannotRun = 2, // cannot run here: wrong usage, not a database directory
  kExitFindings = 3,  // blocking findings over the declaration; no file written
};

// The usage text of `intrastat declare`, with the exit codes.
extern const char* const kDeclareUsage;

// Runs `intrastat declare` with the arguments after "declare", in the
// current directory; returns the exit code. Messages go to stderr, the
// result line to stdout.
int run_declare(const std::vector<std::string>& arguments);

}  // namespace intra
