/*
 * Tests of the raw printing path. raw_target_of turns a printer name into a spooler queue, an LPT
 * port or a file, and lpt_device_path finds each port's device through the environment.
 * RawOutputDevice takes a target with set, collects bytes with write, and on close either hands
 * them to the spooler as one raw job or writes them to the port or file. A failure goes to the
 * fixture's error handler and to error().
 */
#include "print/raw_output_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "fake_printer_platform.h"
#include "print_file_fixture.h"
#include "raw_port_environment.h"

namespace intra {
namespace {

using testing::InstalledFakePrinters;
using testing::PortEnvironment;
using testing::PrintFileFixture;

// PrintFileFixture is a base, so its disk exists before the ports member is built from it. The two
// port devices are the files lpt1.dev and lpt2.dev, and the fake spooler knows only the printers
// HP_LaserJet and Biuro.
struct RawOutputDeviceTest : ::testing::Test, PrintFileFixture {
  InstalledFakePrinters printers;
  PortEnvironment ports{disk, "lpt1.dev", "lpt2.dev"};
  RawOutputDeviceTest() { printers->printers = {"HP_LaserJet", "Biuro"}; }

  // Sends "bytes" to printer `name` through a fresh device.
  bool print_to(const std::string& name, const std::string& bytes = "\r\nA\r\n") {
    RawOutputDevice device;
    device.set(name, "wydruk01.prn");
    device.write(bytes);
    return device.close();
  }
};

TEST_F(RawOutputDeviceTest, NamesRouteToPrintersPortsAndFiles) {
  struct Route {
    const char* name;
    RawTarget::Kind kind;
    std::string where;
  };
  // An empty name or LPTn with n of 1 or 2, in any case and with an optional colon, goes to a
  // port. LPT3 is no port, so it becomes the file LPT3.prn. A name without an extension gets .prn,
  // but a dot in a directory part does not count, so wydr.uki\raport still gets .prn.
  const std::vector<Route> routes = {
      {"HP_LaserJet", RawTarget::Kind::Spooler, "HP_LaserJet"},
      {"hp_laserjet", RawTarget::Kind::Spooler, "hp_laserjet"},  // the spooler finds any case
      {"", RawTarget::Kind::Port, ports.lpt1},
      {"LPT1", RawTarget::Kind::Port, ports.lpt1},
      {"lpt2:", RawTarget::Kind::Port, ports.lpt2},
      {"LPT3", RawTarget::Kind::File, "LPT3.prn"},
      {"raport", RawTarget::Kind::File, "raport.prn"},
      {"raport.txt", RawTarget::Kind::File, "raport.txt"},
      {"C:\\WYDRUKI\\raport", RawTarget::Kind::File, "C:\\WYDRUKI\\raport.prn"},
      {"wydr.uki\\raport", RawTarget::Kind::File, "wydr.uki\\raport.prn"},
  };
  for (const Route& route : routes) {
    const RawTarget target = raw_target_of(route.name);
    EXPECT_EQ(target.kind, route.kind) << route.name;
    EXPECT_EQ(target.where, route.where) << route.name;
  }
}

TEST_F(RawOutputDeviceTest, PortsAreTheDevicesTheEnvironmentNamesWithTheLpDevicesAsDefaults) {
  EXPECT_EQ(lpt_device_path(1), ports.lpt1);
  EXPECT_EQ(lpt_device_path(2), ports.lpt2);
  ::setenv("INTRASTAT_LPT1", "", 1);
  ::unsetenv("INTRASTAT_LPT2");
  EXPECT_EQ(lpt_device_path(1), "/dev/lp0");
  EXPECT_EQ(lpt_device_path(2), "/dev/lp1");
}

TEST_F(RawOutputDeviceTest, AnInstalledPrinterGetsOneRawJobWhenTheDeviceCloses) {
  RawOutputDevice device;
  device.set("Biuro", "wydruk01.prn");
  device.write("\r\n");
  device.write("Linia\r\n");
  // Nothing reaches the spooler before close; the two writes arrive as one job, with the title
  // given to set.
  EXPECT_TRUE(printers->jobs.empty());  // collected until closed
  EXPECT_TRUE(device.close());
  ASSERT_EQ(printers->jobs.size(), 1u);
  EXPECT_EQ(printers->jobs[0].printer, "Biuro");
  EXPECT_EQ(printers->jobs[0].title, "wydruk01.prn");
  EXPECT_TRUE(printers->jobs[0].raw);
  EXPECT_EQ(printers->jobs[0].bytes, "\r\nLinia\r\n");
  EXPECT_EQ(device.name(), "");  // back at LPT1
}

TEST_F(RawOutputDeviceTest, PortsAndFilesAreWrittenDirectlyAndAFileStartsEmpty) {
  // The old content is longer than the new printout, so the comparison below fails unless the file
  // is truncated when it is opened.
  write_bytes("raport.prn", "stara, dluga tresc wydruku\r\n");
  EXPECT_TRUE(print_to("LPT2", "\r\nna porcie\r\n"));
  EXPECT_TRUE(print_to("raport", "\r\nnowy\r\n"));
  EXPECT_EQ(bytes("lpt2.dev"), "\r\nna porcie\r\n");
  EXPECT_EQ(bytes("raport.prn"), "\r\nnowy\r\n");
  EXPECT_EQ(bytes("lpt1.dev"), "");
  EXPECT_TRUE(printers->jobs.empty());
  // A printout larger than the device's write pieces arrives whole.
  const std::string big(300000, 'z');
  EXPECT_TRUE(print_to("LPT1", big));
  EXPECT_EQ(bytes("lpt1.dev"), big);
}

TEST_F(RawOutputDeviceTest, NothingIsOpenedUntilBytesCome) {
  RawOutputDevice device;
  device.set("raport");
  // Switching from a file target to a printer before any write creates neither the file nor a job.
  device.set("Biuro");  // the file is left alone
  EXPECT_TRUE(device.close());
  EXPECT_FALSE(disk.exists("raport.prn"));
  EXPECT_TRUE(printers->jobs.empty());
}

TEST_F(RawOutputDeviceTest, AMissingPortIsAnErrorAndGivenUpTheBytesAreReportedLost) {
  ports.remove_lpt1();
  EXPECT_FALSE(print_to("LPT1"));
  // The failed open of the removed device is reported once, as a retryable error naming the device
  // path.
  ASSERT_EQ(handler.errors.size(), 1u);
  EXPECT_EQ(handler.errors[0].description, "Create error");
  EXPECT_EQ(handler.errors[0].subsystem, "TERM");
  EXPECT_EQ(handler.errors[0].operation, ports.lpt1);
  EXPECT_TRUE(handler.errors[0].can_retry);
  RawOutputDevice device;
  device.set("LPT1");
  // After the open has failed, write and close both return false, and error() tells which path
  // could not be opened.
  EXPECT_FALSE(device.write("x"));
  EXPECT_FALSE(device.close());
  EXPECT_EQ(device.error(), "cannot open " + ports.lpt1);
  EXPECT_FALSE(disk.exists(ports.lpt1));  // a port is never created
}

TEST_F(RawOutputDeviceTest, ASpoolerRefusalIsReportedWithItsReason) {
  // The fake spooler refuses with this text, so close returns false and error() carries the
  // spooler's reason unchanged.
  printers->refuse_with = "printer offline";
  RawOutputDevice device;
  device.set("HP_LaserJet");
  device.write("A");
  EXPECT_FALSE(device.close());
  EXPECT_EQ(device.error(), "printer offline");
}

}  // namespace
}  // namespace intra
