#include <iostream>
#include <string>
#include <vector>

#include "dbtool/dbtool.h"
#include "storage/foreign_opens.h"
#include "storage/samba_status.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);  // exports can be large; nothing here uses C stdio
  // pack, zap and index open tables exclusively: not while a client of a
  // Samba server of this machine has one open.
  intra::PosixSambaPlatform samba_platform;
  intra::SambaOpenCheck samba(samba_platform);
  intra::set_foreign_opens(&samba);
  const int code = intra::run_dbtool(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
  intra::set_foreign_opens(nullptr);
  return code;
}
