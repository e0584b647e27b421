#pragma once
// A Samba server as the test describes it: its configuration, whether it
// runs and what smbstatus answers, with a count of the questions asked.
#include <optional>
#include <string>

#include "storage/samba_status.h"

namespace intra::testing {

class FakeSambaPlatform final : public SambaPlatform {
 public:
  bool exists = true;
  std::optional<std::string> config;  // none: cannot be read
  bool running = true;
  std::optional<std::string> json = R"({"open_files": {}})";  // none: smbstatus fails
  mutable int smbstatus_runs = 0;

  std::filesystem::path config_path() const override { return "/etc/samba/smb.conf"; }
  bool config_exists() const override { return exists; }
  std::optional<std::string> config_text() const override { return config; }
  bool server_running(const SambaConfig&) const override { return running; }
  std::optional<std::string> open_files_json() const override {
    ++smbstatus_runs;
    return json;
  }
};

// The JSON of `smbstatus -L --json` with one client's open of `file` in `share_path`.
inline std::string smbstatus_json_with_open(const std::string& share_path, const std::string& file) {
  return R"({"timestamp": "2026-12-11T09:00:00", "version": "4.17.12-Debian", "smb_conf": "/etc/samba/smb.conf", )"
         R"("open_files": {")" + share_path + "/" + file + R"(": {"service_path": ")" + share_path +
         R"(", "filename": ")" + file + R"(", "num_pending_deletes": 0, "opens": {"4711/1": {"uid": 0}}}}})";
}

}  // namespace intra::testing
