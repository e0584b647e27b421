#pragma once
// The program's exit codes, one table for every way it runs: the screen
// run, the viewer of a single file and the headless declaration.
//
//   0  done: the run ended normally (Esc on the declaration form too)
//   1  failed: a step could not be done; its message is printed on the
//      error output after the terminal is restored
//   2  cannot run here: wrong usage, or the directory holds no database
//   3  blocking findings: the declaration's checklist holds faults that
//      stop the file from being written (headless declaration)
namespace intra::exit_code {

inline constexpr int kDone = 0;
inline constexpr int kFailed = 1;
inline constexpr int kCannotRunHere = 2;
inline constexpr int kBlockingFindings = 3;

}  // namespace intra::exit_code
