#include "session/network_mount.h"

#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/message_window.h"
#include "screen/yes_no_question.h"
#include "storage/file_system.h"
#include "storage/file_x.h"

namespace intra {
namespace {

constexpr int kMessageSeconds = 10;
constexpr int kStationsRow = kMessageTop - 1;

// One line of the message window (41 columns) naming the option.
std::string refusal_text(const std::string& option) {
  if (option == "cache=loose") return "Bufor sieci gubi zapisy (" + option + ")";
  return "Blokady tylko lokalne (" + option + ")";
}

}  // namespace

DatabaseMount mount_of_database() { return database_mount(file_system().resolve("firma.dbf").parent_path()); }

void refuse_unsafe_mount(const DatabaseMount& mount) {
  if (mount.unsafe_options.empty() || FILE_X("SIECOK.TXT")) return;
  OKNO_(refusal_text(mount.unsafe_options.front()), kMessageSeconds);
  throw QuitProgram{kUnsafeMountExitCode};
}

bool nobody_works(const std::string& report) {
  // The window holds 41 columns: the stations go on the row above it, the
  // question into it; the row is cleared again after the answer.
  Console& con = console();
  const std::string stations = "Stacje " + report + " oznaczone jako pracujace.";
  con.say(kStationsRow, kMessageLeft, stations);
  const bool yes = OKNO("Czy na pewno nikt nie pracuje ?", "N", con);
  con.say(kStationsRow, kMessageLeft, std::string(stations.size(), ' '));
  return yes;
}

}  // namespace intra
