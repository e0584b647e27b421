/*
 * Parses a dbtool command line into options and words, finds the command by its first word in a
 * fixed table, checks its argument count and that each given option belongs to it, then runs it
 * over a POSIX file system that maps DOS paths from the current directory. Options may stand
 * anywhere among the words. Each command returns true or false or throws; run_dbtool turns the
 * result into exit code 0 or 1, and an exception into a "dbtool: " line on err after flushing out.
 */
#include "dbtool/dbtool.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <functional>
#include <string_view>

#include "dbtool/commands.h"

namespace intra {
namespace {

// The --help text, also written after every usage error.
constexpr std::string_view kUsage =
    "usage: dbtool [--utf8] COMMAND ARGUMENTS\n"
    "  info TABLE                header, record count and fields of a table\n"
    "  info DIR                  the directory (. for the current one) as a database: its mount\n"
    "                            (network file system, options that lose locks or writes,\n"
    "                            SIECOK.TXT) and the Samba share of this machine holding it,\n"
    "                            with its clients' opens\n"
    "  create FIELDS             create a table from a field-specification string\n"
    "                            \"path,NAME,C,8,0,NAME2,N,10,2,...\" (an existing table is replaced)\n"
    "  import TABLE FILE.csv     append one record per CSV line; the first line names the fields\n"
    "  export TABLE [--deleted]  the live records as CSV on standard output;\n"
    "                            --deleted: every record, with a first column DELETED (T/F)\n"
    "  pack TABLE                remove the deleted records\n"
    "  zap TABLE                 remove all records\n"
    "  repair TABLE              rewrite a damaged header's length words from its intact field\n"
    "                            descriptors; the old file is kept as TABLE.bNN\n"
    "  index TABLE INDEX \"KEY\"   build INDEX (.ntx added when missing) on the key expression KEY\n"
    "  keys INDEX [TABLE]        every key in index order: the key bytes, a TAB, the record number;\n"
    "                            with TABLE the index's key must also compile on that table\n"
    "  seek TABLE INDEX VALUE    the record number of the first visible record whose key begins\n"
    "                            with VALUE, or \"not found\" with exit code 1\n"
    "  check TABLE [INDEX...]    the table's header (\"TABLE: consistent\" or the damage), then each\n"
    "                            index against its table and its own tree: \"INDEX: consistent\",\n"
    "                            or one line per problem (the first 50) and exit code 1\n"
    "  demo DIR [--lines N] [--products N] [--contractors N]\n"
    "                            a demo database of the current month in DIR: company, stock with\n"
    "                            commodity codes, contractors, N document lines (default 300) with\n"
    "                            every index, and the Intrastat reference code lists; --products and\n"
    "                            --contractors grow the stock and the contractors to N records\n"
    "options:\n"
    "  --utf8     CSV text is UTF-8 (tables hold code page 852); without it bytes pass unchanged\n"
    "  --index FILE[,FILE...]  (import, pack, zap; repeatable) further index files kept in step;\n"
    "             a table of the catalogue named from its database directory (24\\05\\dow, zn)\n"
    "             keeps its catalogue indexes in step without it; one left stale is said on stderr\n"
    "  --help     this text\n"
    "TABLE: a DOS or POSIX path, with or without .dbf, relative to the current directory.\n"
    "CSV values: C text (export drops trailing blanks), N number as stored (\"-3.50\"),\n"
    "D YYYYMMDD or empty, L T/F (import also t f Y N y n), M memo text; an empty value\n"
    "leaves the field blank. Export ends lines with LF; import takes LF or CR LF.\n"
    "Seek VALUE by the key's type: text as given (shorter than the key: the first key beginning\n"
    "with it), numbers [-]digits[.digits], dates YYYYMMDD or dd.mm.yyyy, logicals T or F.\n"
    "Deleted records are in the indexes; seek passes over them.\n";

constexpr int kSuccess = 0;
constexpr int kFailure = 1;

struct Command {
  std::string_view name;
  // Both bounds are inclusive; kAnyNumber as the most means no upper limit.
  std::size_t fewest_arguments;  // after the command name
  std::size_t most_arguments;
  std::string_view synopsis;
  // False when the command ran but its answer is "no" (a seek that finds
  // nothing, a check that finds problems): exit code 1 without a message.
  std::function<bool(dbtool::ToolContext&, const std::vector<std::string>&)> run;
};

// The largest size_t, so the upper bound check in run_dbtool cannot fail for it.
constexpr std::size_t kAnyNumber = static_cast<std::size_t>(-1);

// A command that either succeeds or throws.
template <class Body>
auto always_succeeds(Body body) {
  // Wraps the body in a closure returning true to fit the bool signature of Command::run; such a
  // command reports failure only by throwing.
  return [body](dbtool::ToolContext& c, const std::vector<std::string>& a) {
    body(c, a);
    return true;
  };
}

// Built once, on the first call. Names are unique; the lookup in run_dbtool keeps the last match.
const std::vector<Command>& commands() {
  using dbtool::ToolContext;
  using Arguments = std::vector<std::string>;
  static const std::vector<Command> all = {
      {"info", 1, 1, "info TABLE", always_succeeds([](ToolContext& c, const Arguments& a) {
         // The one word info serves both reports: a directory gets the database report, anything
         // else is opened as a table.
         if (c.files.is_directory(a[0]))
           dbtool::database_info_command(c, a[0]);
         else
           dbtool::info_command(c, a[0]);
       })},
      {"create", 1, 1, "create FIELDS",
       always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::create_command(c, a[0]); })},
      {"import", 2, 2, "import TABLE FILE.csv",
       always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::import_command(c, a[0], a[1]); })},
      {"export", 1, 1, "export TABLE [--deleted]",
       always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::export_command(c, a[0]); })},
      {"pack", 1, 1, "pack TABLE", always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::pack_command(c, a[0]); })},
      {"zap", 1, 1, "zap TABLE", always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::zap_command(c, a[0]); })},
      {"index", 3, 3, "index TABLE INDEX \"KEY EXPRESSION\"",
       always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::index_command(c, a[0], a[1], a[2]); })},
      {"keys", 1, 2, "keys INDEX [TABLE]",
       always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::keys_command(c, a[0], a.size() > 1 ? a[1] : ""); })},
      {"seek", 3, 3, "seek TABLE INDEX VALUE",
       [](ToolContext& c, const Arguments& a) { return dbtool::seek_command(c, a[0], a[1], a[2]); }},
      {"repair", 1, 1, "repair TABLE",
       always_succeeds([](ToolContext& c, const Arguments& a) { dbtool::repair_command(c, a[0]); })},
      {"check", 1, kAnyNumber, "check TABLE [INDEX...]",
       [](ToolContext& c, const Arguments& a) {
         // Every word after the table names an index to check; none means the table alone.
         return dbtool::check_command(c, a[0], Arguments(a.begin() + 1, a.end()));
       }},
      {"demo", 1, 1, "demo DIR [--lines N] [--products N] [--contractors N]",
       always_succeeds([](ToolContext& c, const Arguments& a) {
         // The demo counts come from the options, not from the words; run_dbtool has already
         // turned unset ones into 300 lines and 0 products and contractors.
         dbtool::demo_command(c, a[0], c.lines, c.products, c.contractors);
       })},
  };
  return all;
}

// The command line split into options and the words around them.
struct CommandLine {
  bool help = false;
  bool utf8 = false;
  bool deleted = false;
  long lines = -1;  // --lines N of demo; -1 when not given
  long products = -1, contractors = -1;  // --products N, --contractors N of demo
  std::vector<std::string> indexes;  // --index
  // Every argument that is not an option, the command name first.
  std::vector<std::string> words;
  // The first problem met; later ones do not replace it, and parsing goes on to the end.
  std::string problem;
};

// A count of lines: digits only, at most 100 million; -2 otherwise.
long demo_line_count(const std::string& text) {
  // Nine characters at most keeps stol within long; "300" gives 300, while "", "-1", "3e2" and
  // "999999999" (above the limit) give -2.
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return -2;
  const long n = std::stol(text);
  return n <= 100'000'000 ? n : -2;
}

CommandLine parse_command_line(const std::vector<std::string>& args) {
  CommandLine line;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--lines") {
      // A missing count also gives -2, so --lines as the last argument is reported; the next
      // argument is consumed as the count even when it is not a number.
      line.lines = i + 1 < args.size() ? demo_line_count(args[++i]) : -2;
      if (line.lines < 0 && line.problem.empty()) line.problem = "--lines wants a number of lines, 0 or more";
    } else if (arg == "--products" || arg == "--contractors") {
      // Both options share one branch through a reference to the field they set.
      long& count = arg == "--products" ? line.products : line.contractors;
      count = i + 1 < args.size() ? demo_line_count(args[++i]) : -2;
      if (count < 0 && line.problem.empty()) line.problem = arg + " wants a number, 0 or more";
    } else if (arg == "--index") {
      // An empty argument is not consumed here and ends up among the words, but the recorded
      // problem ends the run before that matters.
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        if (line.problem.empty()) line.problem = "--index wants an index file";
        continue;
      }
      const std::string& list = args[++i];
      // Splits at commas and skips empty pieces: "a,,b" gives a and b, and from runs past size()
      // to end the loop.
      for (std::size_t from = 0; from <= list.size();) {
        const std::size_t comma = std::min(list.find(',', from), list.size());
        if (comma > from) line.indexes.push_back(list.substr(from, comma - from));
        from = comma + 1;
      }
    } else if (arg == "--help" || arg == "-h")
      line.help = true;
    else if (arg == "--utf8")
      line.utf8 = true;
    else if (arg == "--deleted")
      line.deleted = true;
    else if (arg.starts_with("--") && line.problem.empty())
      line.problem = "unknown option " + arg;
    else
      line.words.push_back(arg);
  }
  return line;
}

// Every usage error exits with code 1 and repeats the whole usage text on err.
int usage_error(std::ostream& err, const std::string& problem) {
  err << "dbtool: " << problem << '\n' << kUsage;
  return kFailure;
}

}  // namespace

int run_dbtool(std::vector<std::string> args, std::ostream& out, std::ostream& err) {
  const CommandLine line = parse_command_line(args);
  // --help wins over every problem and needs no command.
  if (line.help) {
    out << kUsage;
    return kSuccess;
  }
  if (!line.problem.empty()) return usage_error(err, line.problem);
  if (line.words.empty()) return usage_error(err, "no command");

  const std::string& name = line.words.front();
  const Command* command = nullptr;
  for (const Command& candidate : commands())
    if (candidate.name == name) command = &candidate;
  if (!command) return usage_error(err, "unknown command " + name);
  const std::vector<std::string> arguments(line.words.begin() + 1, line.words.end());
  if (arguments.size() < command->fewest_arguments || arguments.size() > command->most_arguments)
    return usage_error(err, "usage: dbtool " + std::string(command->synopsis));
  // Option placement is checked only after the argument count, so a wrong count is reported first;
  // among these checks the first mismatch is the one shown.
  if (line.deleted && command->name != "export") return usage_error(err, "--deleted belongs to export only");
  if (line.lines >= 0 && command->name != "demo") return usage_error(err, "--lines belongs to demo only");
  if ((line.products >= 0 || line.contractors >= 0) && command->name != "demo")
    return usage_error(err, "--products and --contractors belong to demo only");
  if (!line.indexes.empty() && command->name != "import" && command->name != "pack" && command->name != "zap")
    return usage_error(err, "--index belongs to import, pack and zap only");

  try {
    // Built per run from the working directory and drive map of the moment; being inside the try,
    // a failure here is reported like a command's.
    PosixFileSystem files(DosPathMapper(std::filesystem::current_path(), DriveMap::from_environment()));
    // A lines value of -1 means not given and becomes the default 300; products and contractors
    // left at -1 become 0.
    dbtool::ToolContext context{files,
                                out,
                                line.utf8,
                                line.deleted,
                                line.lines >= 0 ? line.lines : 300,
                                std::max(line.products, 0L),
                                std::max(line.contractors, 0L),
                                line.indexes,
                                &err};
    // False is a "no" answer: exit code 1 with nothing written on err.
    const bool yes = command->run(context, arguments);
    out.flush();
    return yes ? kSuccess : kFailure;
  } catch (const std::exception& e) {
    // out is flushed first so the output already made comes before the error line.
    out.flush();
    err << "dbtool: " << e.what() << '\n';
    return kFailure;
  }
}

}  // namespace intra
