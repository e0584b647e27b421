/*
 * Runs the declaration without the screen. It parses the options and checks the directory, then
 * installs a file system, the Samba lock check, an invisible terminal and an error handler that
 * quits. It hands run_program a plan whose declaration step is Declare::run. That step reads the
 * stored header, lays the options over the working values, runs the declaration core, merges and
 * exports when asked, prints the checklist and, unless blocked or only checking, writes the IST
 * file. The installed services are removed in reverse order before the outcome flags become the
 * exit code.
 */
#include "main/declare.h"

#include "main/database_directory.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

#include "intrastat/declaration_publics.h"
#include "intrastat/declaration_run.h"
#include "intrastat/document_kind_filter.h"
#include "intrastat/checklist.h"
#include "intrastat/declaration_check.h"
#include "intrastat/grouping.h"
#include "intrastat/header_table.h"
#include "intrastat/header_values.h"
#include "intrastat/scal_intrastat.h"
#include "intrastat/xml_intrastat.h"
#include "main/database_directory.h"
#include "main/main_routine.h"
#include "print/printer_output.h"
#include "runtime/clock.h"
#include "runtime/public_variables.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/terminal.h"
#include "storage/file_system.h"
#include "storage/samba_status.h"
#include "storage/file_x.h"
#include "storage/table_operations.h"

namespace intra {

const char* const kDeclareUsage =
    "Usage: intrastat declare --type P|W [--month MM.YY] [--number N] [--revision V]\n"
    "                         [--kinds FV,WZ] [--direction UE] [--merge DIR] [--out FILE]\n"
    "                         [--check | --force] [--export FILE.xlsx|FILE.csv]\n"
    "\n"
    "Makes the month's Intrastat declaration without the screen, from the database\n"
    "directory (the current directory): the same tables and the same IST file as the\n"
    "declaration screen. The header is the one the form would propose; it is not stored.\n"
    "\n"
    "  --type P|W       P arrivals, W dispatches (required)\n"
    "  --month MM.YY    the declared month (default: this month)\n"
    "  --number N       the declaration's number (default 1)\n"
    "  --revision V     its version (default 1)\n"
    "  --kinds FV,WZ    only these document kinds (default: the stored filter)\n"
    "  --direction UE   only contractors of this direction (default: the stored one)\n"
    "  --merge DIR      merge with the declaration of the installation in DIR\n"
    "  --out FILE       the file to write (default intr_<type><MM>.xml)\n"
    "  --check          check only: the findings, no file written, no table changed\n"
    "                   (not with --merge)\n"
    "  --force          write the file in spite of blocking findings\n"
    "  --export FILE    the positions with their findings and the document lines\n"
    "                   behind them: FILE.xlsx a workbook (sheets Pozycje and\n"
    "                   Dokumenty), FILE.csv two files FILE.csv and FILE-dokumenty.csv;\n"
    "                   written also when no declaration file is\n"
    "\n"
    "The checklist of the declaration goes to stderr, one finding a line; a blocking\n"
    "finding keeps the file from being written (exit code 3) unless --force is given.\n"
    "Prints one line: the file, the number of positions and the total value.\n"
    "\n"
    "Exit codes:\n"
    "  0  done\n"
    "  1  failed (the message is on stderr; a rebuild of the indexes that is due\n"
    "     is one: run the workstation to rebuild)\n"
    "  2  cannot run here (wrong usage; not a database directory)\n"
    "  3  blocking findings over the declaration (no file written; with --check:\n"
    "     there are blocking findings)\n";

namespace {

// An unset optional leaves the stored or default value in place; type stays blank until --type is
// seen, and parse treats a blank type as missing.
struct DeclareOptions {
  char type = ' ';
  std::optional<int> month, year, number, revision;
  std::optional<std::string> kinds, direction, merge, out, export_file;
  bool check = false, force = false;
};

// A whole number of at most `digits` digits, nothing else.
std::optional<int> whole(const std::string& text, std::size_t digits) {
  // Empty text, more than `digits` characters or any non-digit is refused, so stoi never sees a
  // sign or a blank: whole("07", 2) is 7, and whole("7a", 2) is nothing.
  if (text.empty() || text.size() > digits || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::stoi(text);
}

// The options, or the reason they are wrong.
std::optional<DeclareOptions> parse(const std::vector<std::string>& arguments, std::string& wrong) {
  DeclareOptions o;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& name = arguments[i];
    // These two flags take no value; every other argument is read as a name followed by its value,
    // so a stray word in the middle takes the next argument with it and then fails as an unknown
    // option.
    if (name == "--check" || name == "--force") {
      (name == "--check" ? o.check : o.force) = true;
      continue;
    }
    if (i + 1 >= arguments.size()) {
      // Only a last argument without a value gets here: "--out" at the end needs a value, and a
      // plain word at the end is an unknown argument.
      wrong = name.rfind("--", 0) == 0 ? "option " + name + " needs a value" : "unknown argument " + name;
      return std::nullopt;
    }
    const std::string& value = arguments[++i];
    if (name == "--type") {
      if (value != "P" && value != "W" && value != "p" && value != "w") {
        wrong = "--type must be P or W";
        return std::nullopt;
      }
      // Clearing bit 0x20 upper-cases the ASCII letter: 'w' (0x77) becomes 'W' (0x57), and an
      // upper-case letter is unchanged.
      o.type = static_cast<char>(value[0] & ~0x20);
    } else if (name == "--month") {
      // Both parts come only from a five-character text with a dot in the middle: "03.24" gives
      // month 3 and year 24, while "3.24" or "03-24" fails.
      const auto m = value.size() == 5 && value[2] == '.' ? whole(value.substr(0, 2), 2) : std::nullopt;
      const auto y = value.size() == 5 && value[2] == '.' ? whole(value.substr(3, 2), 2) : std::nullopt;
      if (!m || !y || *m < 1 || *m > 12) {
        wrong = "--month must be MM.YY, month 01 to 12";
        return std::nullopt;
      }
      o.month = m;
      o.year = y;
    } else if (name == "--number" || name == "--revision") {
      const auto n = whole(value, 3);
      if (!n) {
        wrong = name + " must be a number of 1 to 3 digits";
        return std::nullopt;
      }
      (name == "--number" ? o.number : o.revision) = n;
    } else if (name == "--kinds") {
      o.kinds = value;
    } else if (name == "--direction") {
      // apply_options pads a shorter direction with blanks to three characters.
      if (value.size() > 3) {
        wrong = "--direction has at most 3 characters";
        return std::nullopt;
      }
      o.direction = value;
    } else if (name == "--merge") {
      o.merge = value;
    } else if (name == "--out") {
      o.out = value;
    } else if (name == "--export") {
      o.export_file = value;
    } else {
      wrong = "unknown option " + name;
      return std::nullopt;
    }
  }
  // This is checked after the loop, so the options may come in any order.
  if (o.type == ' ') {
    wrong = "--type P|W is required";
    return std::nullopt;
  }
  // Checking writes no file, which is all --force would change; a merge is refused with it too.
  if (o.check && (o.force || o.merge)) {
    wrong = o.force ? "--check and --force exclude each other" : "--check does not go with --merge";
    return std::nullopt;
  }
  return o;
}

// A terminal nobody sees: the screen is kept only for the text of the last
// message window, which a failure of the start-up is reported with.
class HeadlessTerminal final : public TerminalBackend {
 public:
  // Keeps only rows 15 to 20, each cut to 43 characters from column 30 and stripped at both ends
  // of blanks and the listed bytes; the non-empty pieces are joined by single blanks. A frame with
  // nothing there keeps the previous message, so the last window's text survives later redraws.
  void present(const ScreenBuffer& screen) override {
    std::string text;
    for (int row = 15; row <= 20; ++row) {
      std::string line = screen.row_text(row);
      line = line.size() > 30 ? line.substr(30, 43) : std::string();
      const std::size_t first = line.find_first_not_of(" \xb3\xba\xc4\xcd\xda\xbf\xc0\xd9\xc9\xbb\xc8\xbc");
      if (first == std::string::npos) continue;
      const std::size_t last = line.find_last_not_of(" \xb3\xba\xc4\xcd\xda\xbf\xc0\xd9\xc9\xbb\xc8\xbc");
      if (!text.empty()) text += ' ';
      text += line.substr(first, last - first + 1);
    }
    if (!text.empty()) last_message_ = text;
  }
  // No key ever comes and input always counts as exhausted, so nothing waits on a user.
  std::optional<int> poll_key() override { return std::nullopt; }
  bool is_colour() const override { return false; }
  bool input_exhausted() const override { return true; }
  const std::string& last_message() const { return last_message_; }

 private:
  std::string last_message_;
};

// Run-time errors end the run: said on stderr, exit code 1.
class QuitOnError final : public RunErrorHandler {
 public:
  // Every run error ends the run; the summary on stderr is its only trace.
  ErrorAnswer handle(const RunError& error) override {
    std::fprintf(stderr, "intrastat declare: %s\n", error.summary().c_str());
    return ErrorAnswer::Quit;
  }
};

// The declaration step of the run, in place of the screen.
class Declare {
 public:
  explicit Declare(const DeclareOptions& options) : o_(options) {}

  int result() const { return exit_code_; }

  // The order matters: the stored header is read into the working values and its table area closed
  // first, and only then are the options laid over them, so an option always wins over the stored
  // header.
  void run() {
    PublicVariables::PrivateScope working_values(publics());
    declare_working_values(working_values);
    if (!open_header_table()) return fail("Plik intra\\intra niedostepny");
    take_stored_header();
    DBSELECTAREA(kHeaderArea);
    DBCLOSEAREA();
    apply_options();

    // With --check the core writes nothing to the tables; otherwise it fills the declaration
    // tables as the screen run does.
    DeclarationOutcome outcome =
        run_declaration(header_from_publics(), o_.check ? RunWrites::Nothing : RunWrites::Tables);
    if (!outcome.done) return fail(outcome.message);
    // The collected declaration itself, or a merged copy of it.
    std::optional<Declaration> merged;
    // The merge works on a copy, so outcome.declaration stays this installation's own; the export
    // is given both.
    if (o_.merge) {
      merged = outcome.declaration;
      const std::string failure = merge_declaration(*o_.merge, *merged);
      if (!failure.empty()) return fail(failure);
    }
    const Declaration& declaration = merged ? *merged : outcome.declaration;
    DBSELECTAREA(kDeclarationArea);
    DBCLOSEAREA();

    // The checklist of what the file would hold: over the merged
    // declaration when there was a merge.
    const std::vector<Finding> findings = o_.merge ? check_merged(declaration, outcome) : check_run(outcome);
    for (const Finding& finding : findings) std::fprintf(stderr, "%s\n", finding_line(finding).c_str());
    if (o_.export_file) {
      // The export is written before the blocking decision, so it exists even when no declaration
      // file is written.
      const std::string failure = export_declaration(*o_.export_file, declaration, outcome.declaration, findings);
      if (!failure.empty()) return fail(failure);
    }
    const bool blocked = count_level(findings, FindingLevel::kBlocking) > 0;
    // When only checking, the exit code is 3 with blocking findings and 0 otherwise; blocking
    // findings without --force give 3 and no file.
    if (o_.check || (blocked && !o_.force)) {
      exit_code_ = blocked ? intra::exit_code::kBlockingFindings : intra::exit_code::kDone;
      return;
    }

    // The ReportRedirection lives only for the block below, so the printer output goes to the file
    // while write_ist_file runs and no longer when the summary line goes to stdout.
    const std::string file = o_.out ? *o_.out : declaration_file_name(declaration.header);
    {
      ReportRedirection into_file(file);
      if (!into_file.opened()) return fail("Nie mozna zapisac pliku " + file);
      write_ist_file(declaration);
    }
    std::printf("%s: %lld pozycji, wartosc %lld\n", file.c_str(), static_cast<long long>(declaration.totals.positions),
                static_cast<long long>(declaration.totals.value));
    exit_code_ = intra::exit_code::kDone;
  }

 private:
  void apply_options() {
    PublicVariables& v = publics();
    v.set("M_TYP", std::string(1, o_.type));
    if (o_.month) v.set("M_MM", *o_.month);
    if (o_.year) v.set("M_RR", *o_.year);
    // Number and revision fall back to 1, not to the stored header's values.
    v.set("M_NR_ZG", o_.number.value_or(1));
    v.set("M_NR_WER", o_.revision.value_or(1));
    if (o_.kinds) v.set("M_RD", *o_.kinds);
    if (o_.direction) {
      std::string direction = *o_.direction;
      // Padded with blanks to three characters: "UE" becomes "UE ".
      direction.resize(3, ' ');
      v.set("M_KIER", direction);
    }
    // The filter as the form stores it.
    v.set("M_RD", normalised_document_kinds(v.text("M_RD")));
  }

  // Every failure path ends here, which sets exit code 1 after printing its message.
  void fail(const std::string& message) {
    std::fprintf(stderr, "intrastat declare: %s\n", message.c_str());
    exit_code_ = intra::exit_code::kFailed;
  }

  const DeclareOptions& o_;
  // Starts as failed, so a run that ends without reaching a result reports 1.
  int exit_code_ = intra::exit_code::kFailed;
};

}  // namespace

int run_declare(const std::vector<std::string>& arguments) {
  // --help or -h anywhere wins before any parsing, even among wrong options.
  for (const std::string& argument : arguments) {
    if (argument == "--help" || argument == "-h") {
      std::fputs(kDeclareUsage, stdout);
      return intra::exit_code::kDone;
    }
  }
  std::string wrong;
  const std::optional<DeclareOptions> options = parse(arguments, wrong);
  if (!options) {
    // Wrong usage prints the reason and the usage text and exits with 2, before anything is
    // touched.
    std::fprintf(stderr, "intrastat declare: %s\n\n%s", wrong.c_str(), kDeclareUsage);
    return intra::exit_code::kCannotRunHere;
  }

  PosixFileSystem files(DosPathMapper(std::filesystem::current_path(), DriveMap::from_environment()));
  set_file_system(&files);
  // On refusal the file system installed just above is removed again, so no global is left
  // pointing at the local object.
  if (const auto refused = refuse_non_database_directory(std::filesystem::current_path(), stderr)) {
    set_file_system(nullptr);
    return *refused;
  }
  // As in the screen run: clients of a Samba server of this machine hold no
  // lock this program sees, so every exclusive open asks the server too.
  PosixSambaPlatform samba_platform;
  SambaOpenCheck samba(samba_platform);
  set_foreign_opens(&samba);
  HeadlessTerminal terminal;
  Console con(terminal, run_clock());
  set_console(&con);
  QuitOnError errors;
  set_run_error_handler(&errors);

  Declare declare(*options);
  bool rebuild_due = false, tables_failed = false, no_station = false;
  RunPlan plan;
  plan.declaration = [&] { declare.run(); };
  // The plan never rebuilds the indexes; a rebuild found due is reported through rebuild_due
  // instead, and all the flags are read after run_program returns.
  plan.may_rebuild = false;
  plan.rebuild_due = &rebuild_due;
  plan.tables_failed = &tables_failed;
  plan.no_station = &no_station;
  int code = intra::exit_code::kFailed;
  try {
    code = run_program(std::nullopt, plan);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "intrastat declare: %s\n", e.what());
    code = intra::exit_code::kFailed;
  }
  // Each global service points at a local of this function, so all are cleared before it returns,
  // in reverse order of installation.
  set_run_error_handler(nullptr);
  set_console(nullptr);
  set_foreign_opens(nullptr);
  set_file_system(nullptr);

  if (rebuild_due) {
    std::fprintf(stderr, "intrastat declare: %s\n", "Potrzebna reindeksacja: uruchom stanowisko, ktore ja wykona");
    return intra::exit_code::kFailed;
  }
  // The start-up failure is described by the last message window the headless terminal captured,
  // or by a general text when no window was shown.
  if (no_station || tables_failed) {
    std::fprintf(stderr, "intrastat declare: %s\n",
                 terminal.last_message().empty() ? "Nie mozna otworzyc bazy" : terminal.last_message().c_str());
    return intra::exit_code::kFailed;
  }
  // A nonzero result from run_program keeps exit code 3 and turns anything else into 1; only a run
  // that returns 0 gives back the code Declare set.
  if (code != 0) return code == intra::exit_code::kBlockingFindings ? intra::exit_code::kBlockingFindings : intra::exit_code::kFailed;
  return declare.result();
}

}  // namespace intra
