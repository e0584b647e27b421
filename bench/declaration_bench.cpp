// The declaration benchmark: one workstation's INTRASTAT run over a demo
// database (bench/run makes one with `dbtool demo DIR --lines 1000000`),
// from the form's Enter to the written XML file.
//
//   declaration_bench DIR [--runs R] [--plain-locks]
//
// Each run opens the tables as the start-up does (INIT_DBF), stores the
// declaration header as if the form had been filled in (dispatches of the
// database's working month, document-kind filter blank, direction "UE "),
// then runs INTRASTAT with PgDn typed on the form, Esc and T on the
// checklist (the demo month has findings) and Esc in the viewer.
// Timed with the real clock: from the call to the moment the report
// routine has written the XML file, and the whole call. The run checks it
// reached the end: INTRASTAT true, and the file's position count equal to
// the positions it holds.
//
// --plain-locks switches off the keeping of index read locks over a run of
// reads, so every read takes and releases its lock (the figure beside it).
//
// The document lines of the month are counted and printed ("lines N"), so
// bench/run divides the system calls of a counted run by them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "bench_station.h"
#include "database/init_dbf.h"
#include "intrastat/header_table.h"
#include "intrastat/header_values.h"
#include "intrastat/intrastat.h"
#include "intrastat/xml_intrastat.h"
#include "print/report_routines.h"
#include "screen/key_codes.h"
#include "screen/text_helpers.h"
#include "storage/kept_read_locks.h"

namespace intra::bench {
namespace {

using RealClock = std::chrono::steady_clock;

struct Options {
  std::filesystem::path dir;
  int runs = 3;
  bool plain_locks = false;
};

[[noreturn]] void die(const std::string& why) {
  std::fprintf(stderr, "declaration_bench: %s\n", why.c_str());
  std::exit(1);
}

Options parse_options(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string_view a = argv[i];
    if (a == "--runs" && i + 1 < argc) o.runs = std::atoi(argv[++i]);
    else if (a == "--plain-locks") o.plain_locks = true;
    else if (!a.starts_with("--") && o.dir.empty()) o.dir = argv[i];
    else die("usage: declaration_bench DIR [--runs R] [--plain-locks]");
  }
  if (o.dir.empty() || o.runs < 1) die("usage: declaration_bench DIR [--runs R] [--plain-locks]");
  return o;
}

// The header of a filled-in form, stored for the run to take.
void store_filled_header(int month, int year) {
  PublicVariables::PrivateScope scope(publics());
  declare_working_values(scope);
  if (!open_header_table()) die("the header table intra\\intra cannot be opened");
  take_stored_header();
  PublicVariables& v = publics();
  v.set("M_TYP", "W");
  v.set("M_MM", month);
  v.set("M_RR", year % 100);
  v.set("M_RD", Value::blanks(13));
  v.set("M_KIER", "UE ");
  store_header();
  DBCLOSEAREA();
}

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::size_t count_of(const std::string& text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The number in `attribute="..."`, -1 when the file has none.
long attribute_number(const std::string& text, const std::string& attribute) {
  const std::size_t at = text.find(attribute + "=\"");
  if (at == std::string::npos) return -1;
  return std::atol(text.c_str() + at + attribute.size() + 2);
}

struct Result {
  double to_xml = 0;  // from the call to the written file
  double whole = 0;   // the whole INTRASTAT call
  double cpu = 0;     // processor time of the whole call
  long lines = 0;
  long positions = 0;
};

Result run_once(const Options& o) {
  BenchStation station(o.dir, "declaration_bench");
  if (!INIT_DBF()) die("the tables could not be opened (INIT_DBF)");
  const std::string hh = publics().text("HH");  // yy\mm
  if (hh.size() != 5) die("the working month HH is \"" + hh + "\"");
  const int year = std::stoi(hh.substr(0, 2));
  const int month = std::stoi(hh.substr(3, 2));
  DBSELECTAREA(5);
  Result r;
  r.lines = static_cast<long>(LASTREC());
  store_filled_header(month, year);

  register_intrastat_reports();
  const ReportRoutine* registered = find_report_routine(kIstReportName);
  if (registered == nullptr) die("no XML report routine");
  const ReportRoutine xml = *registered;
  RealClock::time_point written{};
  register_report_routine(kIstReportName, [&](ReportArguments& args) {
    xml(args);
    written = RealClock::now();
  });

  // The form accepted; the demo month's checklist findings left with the
  // file written anyway; the viewer left.
  station.type({key::kPgDn, key::kEsc, 'T', key::kEsc});
  const double cpu_start = cpu_seconds();
  const RealClock::time_point start = RealClock::now();
  const bool ok = INTRASTAT();
  const RealClock::time_point end = RealClock::now();
  r.cpu = cpu_seconds() - cpu_start;
  register_report_routine(kIstReportName, {});
  if (!ok) die("INTRASTAT did not run to its end");
  if (written == RealClock::time_point{}) die("the XML file was not written");
  r.to_xml = seconds_between(start, written);
  r.whole = seconds_between(start, end);

  const std::string file = read_file(o.dir / ("intr_W" + STR2(month) + ".xml"));
  const long declared = attribute_number(file, "LacznaLiczbaPozycji");
  r.positions = static_cast<long>(count_of(file, "PozId=\""));
  if (declared < 1 || declared != r.positions)
    die("the XML file declares " + std::to_string(declared) + " positions and holds " +
        std::to_string(r.positions));
  DBCLOSEALL();
  return r;
}

}  // namespace
}  // namespace intra::bench

int main(int argc, char** argv) {
  using namespace intra::bench;
  const Options o = parse_options(argc, argv);
  if (o.plain_locks) intra::set_read_lock_keeping(intra::ReadLockKeeping::off());
  Result best;
  for (int run = 0; run < o.runs; ++run) {
    const Result r = run_once(o);
    if (run == 0 || r.to_xml < best.to_xml) best = r;
  }
  std::printf("lines %ld\n", best.lines);
  std::printf("declaration (%s read locks): %ld document lines, form's Enter to the XML file %.3f s "
              "(whole run %.3f s, cpu %.3f s, %ld positions; best of %d)\n",
              o.plain_locks ? "plain" : "kept", best.lines, best.to_xml, best.whole, best.cpu, best.positions, o.runs);
  return 0;
}
