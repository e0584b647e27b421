// dbtool info DIR: what the workstation's start-up checks
// about the database directory, for the administrator setting it up.
#include <filesystem>

#include "dbtool/commands.h"
#include "storage/mount_info.h"
#include "storage/samba_status.h"

namespace intra::dbtool {

void database_info_command(ToolContext& context, const std::string& name) {
  std::ostream& out = context.out;
  std::error_code ec;
  // weakly_canonical resolves links in the existing part of the path; when it fails, the mapped
  // path is used as it is, so the report still runs.
  std::filesystem::path directory = std::filesystem::weakly_canonical(context.files.resolve(name), ec);
  if (ec) directory = context.files.resolve(name);
  const DatabaseMount mount = database_mount(directory);
  // SIECOK.TXT in the directory marks unsafe mount options as accepted, and it chooses the wording
  // of the unsafe options line below.
  const bool accepted = context.files.exists(name + "/SIECOK.TXT");
  out << "directory: " << directory.string() << '\n';
  out << "mount: " << describe_mount(mount) << '\n';
  switch (mount.kind) {
    case NetworkKind::Local: out << "network: no (locks and opens of this machine only)\n"; break;
    case NetworkKind::Cifs: out << "network: CIFS (other computers' opens are not seen)\n"; break;
    case NetworkKind::Nfs: out << "network: NFS (other computers' opens are not seen)\n"; break;
  }
  if (mount.unsafe_options.empty()) {
    out << "unsafe options: none\n";
  } else {
    out << "unsafe options:";
    for (const std::string& option : mount.unsafe_options) out << ' ' << option;
    out << (accepted ? " (accepted by SIECOK.TXT)\n" : " (the workstation refuses to start; SIECOK.TXT accepts them)\n");
  }
  out << "SIECOK.TXT: " << (accepted ? "present" : "absent") << '\n';
  // The Samba lookup runs on this machine's Samba platform and takes the resolved directory, not
  // the context's file system.
  PosixSambaPlatform platform;
  const SambaOpenCheck samba(platform);
  out << describe_samba(samba.find(directory)) << '\n';
}

}  // namespace intra::dbtool
