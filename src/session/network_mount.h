#pragma once
// The start-up's look at the mount that holds the database directory
// (storage/mount_info.h), for the two things a lone start cannot see
// through a CIFS or NFS mount:
// - mount options that keep byte-range locks on this machine or cache
//   data past other stations' writes: the start shows one message naming
//   the option and the program ends (exit code 2), unless the marker file
//   SIECOK.TXT says the administrator accepts the mount as it is;
// - marks of other stations in the station map: a station of the main
//   program on a Windows computer holds no lock this computer can see, so
//   a running station and a crashed one look alike. The lone start asks
//   before it believes the marks are left over from abnormal ends.
//
//   const DatabaseMount mount = mount_of_database();
//   refuse_unsafe_mount(mount);                       // may end the program
//   if (mount.network() && !report.empty() && !nobody_works(report)) ... start beside others
#include <string>

#include "storage/mount_info.h"

namespace intra {

// The mount of the directory the run's file system works in.
DatabaseMount mount_of_database();

// Ends the program (QuitProgram, exit code 2) after the message when the
// mount has an unsafe option and SIECOK.TXT does not exist.
void refuse_unsafe_mount(const DatabaseMount& mount);

// "Stacje <report> oznaczone jako pracujace." on row 14 from column 30,
// above the question "Czy na pewno nikt nie pracuje ?" in the message
// window, answered T (true) or N, N the default.
bool nobody_works(const std::string& report);

inline constexpr int kUnsafeMountExitCode = 2;

}  // namespace intra
