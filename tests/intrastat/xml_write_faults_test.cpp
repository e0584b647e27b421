// The declaration file written through the viewer over a failing file
// layer: every operation on the file failing in turn (once refused, once
// cut short, from then on) and a disk holding 0, s, 2s ... more bytes. The
// file is written whole, or the run's error handler hears "Create error" or
// "Write error" naming it: a file cut short is never shown as if it were
// the declaration. The viewer deletes an older file of the name before it
// writes (so that the user never mistakes an old declaration for the new
// one), so after a failure the previous file is gone by design. A file
// that cannot be locked looks held by another program, so the viewer
// writes under the next free name (intr_W51.xml, ...): that file is then
// the one checked.
#include <gtest/gtest.h>

#include "declaration_fixture.h"
#include "intrastat/xml_intrastat.h"
#include "print/report_routines.h"
#include "print/view_druk.h"
#include "screen/key_codes.h"
#include "support/fault_walk.h"

namespace intra::testing {
namespace {

constexpr char kFile[] = "intr_W03.xml";

struct XmlWriteFaults : ::testing::Test, DeclarationFixture {
  std::string whole;  // the file a run without faults writes

  void SetUp() override {
    register_intrastat_reports();
    // Enough positions for the file to go out in several writes.
    std::vector<Item> items;
    for (int i = 1; i <= 800; ++i)
      items.push_back({"A" + std::to_string(1000 + i), "TOWAR NUMER " + std::to_string(i), "09011100", 10.0 + i, 0,
                       100.0 * i, "DE", ""});
    make_items("intra\\euro_01", items);
    open_declaration("intra\\euro_01");
    publics().set("M_WARTOSC", 32040000);
    publics().set("L_II", 800);
    write_declaration(files);
    whole = bytes(kFile);
    ASSERT_GT(whole.size(), 2u * 65536u);
    ASSERT_TRUE(handler.errors.empty());
  }
  void TearDown() override { register_report_routine(kIstReportName, {}); }

  // VIEW_DRUK writes the file and shows it; Esc leaves the viewer.
  void write_declaration(FileSystem& fs) {
    for (int n = 51; n <= 99; ++n) disk.remove(other_name(n));
    write_bytes(kFile, "<?xml version=\"1.0\"?>\r\n<IST/>\r\n");  // last month's file
    handler.errors.clear();
    set_file_system(&fs);
    press({key::kEsc});
    VIEW_DRUK(kIstReportName, kFile);
    set_file_system(&files);
  }

  static std::string other_name(int n) { return "intr_W" + std::to_string(n) + ".xml"; }
  // The file the run wrote: the declaration's own name, or the first
  // other name that exists.
  std::string written_name() const {
    for (int n = 51; n <= 99; ++n)
      if (disk.exists(other_name(n))) return other_name(n);
    return kFile;
  }

  void check(const std::string& run) {
    const std::string name = written_name();
    const std::string written = disk.exists(name) ? bytes(name) : std::string();
    if (written != whole) {
      EXPECT_FALSE(handler.errors.empty()) << run << ": " << written.size() << " of " << whole.size()
                                           << " bytes written and nothing reported";
    }
    for (const RunError& e : handler.errors) {
      EXPECT_TRUE(e.description == "Create error" || e.description == "Write error") << run << ": " << e.summary();
      // The file it was writing: its own name or one of the other names.
      EXPECT_TRUE(e.operation == kFile || e.operation.rfind("intr_W", 0) == 0) << run << ": " << e.operation;
    }
  }
};

TEST_F(XmlWriteFaults, AFileCutShortIsReported) {
  FaultBudget budget;
  FaultFileSystem faulty(disk, budget);
  for (const FaultMode& mode : kFaultModes) {
    const std::uint64_t runs = walk_faults([&](std::uint64_t n) {
      const std::string run = std::string("operation ") + std::to_string(n) + " failing " + mode.name;
      budget.arm_at(n, mode.persistent, mode.transfer);
      write_declaration(faulty);
      const bool fired = budget.fired();
      const std::string struck = budget.first_strike();
      budget.disarm();
      check(run);
      if (HasFailure()) ADD_FAILURE() << run << ": first fault " << struck;
      return fired && !HasFailure();
    });
    std::printf("declaration file, failing %s: %llu runs with a fault\n", mode.name,
                static_cast<unsigned long long>(runs));
    if (HasFailure()) return;
  }
}

TEST_F(XmlWriteFaults, AFullDiskIsReported) {
  DiskSpace space;
  DiskFullFileSystem full(disk, space);
  const std::uint64_t runs = walk_disk_space(whole.size() / 20, [&](std::uint64_t free) {
    space = DiskSpace{free};
    write_declaration(full);
    check(std::to_string(free) + " bytes free");
    return space.ran_out() && !HasFailure();
  });
  EXPECT_GE(runs, 20u);
}

}  // namespace
}  // namespace intra::testing
