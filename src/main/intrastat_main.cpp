// The workstation binary: installs the real clock, file system, terminal
// and error handler, then runs the start-up sequence in the current
// directory (the shared database).
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/database_directory.h"
#include "main/exit_codes.h"
#include "runtime/clock.h"
#include "runtime/cp852.h"
#include "runtime/run_error.h"
#include "main/declare.h"
#include "main/error_dialog.h"
#include "main/main_routine.h"
#include "main/view_mode.h"
#include "screen/console.h"
#include "screen/ncurses_terminal.h"
#include "storage/dos_path.h"
#include "storage/file_system.h"
#include "storage/samba_status.h"

#ifndef INTRASTAT_VERSION
#define INTRASTAT_VERSION "0"
#endif

namespace {

constexpr const char* kUsage =
    "Usage: intrastat [start argument]\n"
    "       intrastat --view FILE\n"
    "       intrastat declare --type P|W [options]   (intrastat declare --help)\n"
    "\n"
    "Run it with the shared database directory as the current directory.\n"
    "It registers this workstation, opens the tables of the working month and\n"
    "shows the Intrastat declaration form.\n"
    "\n"
    "Start arguments (compared by their beginning):\n"
    "  cd      no index rebuild at this start\n"
    "  3       rebuild indexes and the company table when alone; rebuild the\n"
    "          declaration header table\n"
    "  888     rebuild indexes when alone\n"
    "  mm.yy   switch the company's working month\n"
    "\n"
    "Environment:\n"
    "  INTRASTAT_DRIVES     directory with one sub-directory per DOS drive letter\n"
    "                       (default ~/.local/share/intrastat/drives)\n"
    "  INTRASTAT_DRIVE_<X>  directory of drive X: alone\n"
    "  INTRASTAT_SMB_CONF   configuration of this machine's Samba server\n"
    "                       (default /etc/samba/smb.conf)\n"
    "\n"
    "  --view FILE  show a print file (a DOS or relative name) in the viewer; Esc leaves\n"
    "  --help     this text\n"
    "  --version  the program's version\n"
    "  declare    the declaration without the screen, for scripts (needs no\n"
    "             terminal; intrastat declare --help lists its options)\n"
    "\n"
    "Exit codes:\n"
    "  0  done (Esc on the declaration form is a normal end)\n"
    "  1  failed: the reason is printed on the error output\n"
    "  2  cannot run here: wrong usage, or the current directory holds no\n"
    "     database (no firma.dbf and no month directory); make a demo one\n"
    "     with: dbtool demo DIR\n"
    "  3  blocking findings in the declaration's checklist (declare: no file\n"
    "     written)\n";

// The last message the run showed, for the terminal once it is restored:
// the screen that showed it is gone by then. A message box's lines are
// separated by ';'.
void print_last_message(const std::string& message) {
  if (message.empty()) return;
  std::string lines = message;
  for (char& c : lines)
    if (c == ';') c = '\n';
  std::fprintf(stderr, "intrastat: %s\n", intra::cp852_to_utf8(lines).c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::optional<std::string_view> start_argument;
  std::optional<std::string> view_file;
  if (argc > 1) {
    const std::string_view first = argv[1];
    if (first == "--help" || first == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (first == "--version") {
      std::printf("intrastat %s\n", INTRASTAT_VERSION);
      return 0;
    }
    if (first == "declare") return intra::run_declare(std::vector<std::string>(argv + 2, argv + argc));
    if (first == "--view" && argc > 2) {
      // The program's names are code page 852 text; the terminal's UTF-8
      // name finds the file either way (dos_path.h).
      view_file = intra::program_name_of(argv[2]);
    } else if (first.starts_with("--")) {
      std::fprintf(stderr, "intrastat: nieznana opcja %s\n%s", argv[1], kUsage);
      return intra::exit_code::kCannotRunHere;
    } else {
      start_argument = first;
    }
  }

  using namespace intra;
  // Nothing may be created in a directory that holds no database.
  if (!view_file) {
    if (const auto refused = refuse_non_database_directory(std::filesystem::current_path(), stderr)) return *refused;
  }
  std::unique_ptr<NcursesTerminal> terminal;
  try {
    PosixFileSystem files(DosPathMapper(std::filesystem::current_path(), DriveMap::from_environment()));
    set_file_system(&files);
    // Clients of a Samba server of this machine hold no lock this program
    // sees: every exclusive open asks the server too.
    PosixSambaPlatform samba_platform;
    SambaOpenCheck samba(samba_platform);
    set_foreign_opens(&samba);
    terminal = std::make_unique<NcursesTerminal>(run_clock());
    Console con(*terminal, run_clock());
    set_console(&con);
    ScreenErrorHandler errors(con);
    set_run_error_handler(&errors);

    int code = exit_code::kDone;
    if (view_file) {
      code = view_only(*view_file);
    } else {
      code = run_program(start_argument);
    }

    set_run_error_handler(nullptr);
    set_console(nullptr);
    terminal->shutdown();
    set_foreign_opens(nullptr);
    set_file_system(nullptr);
    if (code != exit_code::kDone) print_last_message(con.last_message());
    return code;
  } catch (const std::exception& e) {
    set_run_error_handler(nullptr);
    set_console(nullptr);
    set_foreign_opens(nullptr);
    set_file_system(nullptr);
    if (terminal) terminal->shutdown();
    std::fprintf(stderr, "intrastat: %s\n", e.what());
    return exit_code::kFailed;
  }
}
