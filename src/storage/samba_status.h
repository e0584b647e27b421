#pragma once
// Asking a Samba server on this machine whether a client has a file open.
// A database directory inside a share of a running smbd may be used by
// stations of the main program on Windows computers, whose opens hold no
// lock this program can see; `smbstatus -L --json` lists them.
//
//   PosixSambaPlatform platform;            // the smb.conf of INTRASTAT_SMB_CONF, else smbd's own
//   SambaOpenCheck samba(platform);
//   set_foreign_opens(&samba);               // every exclusive table open asks it
//
// The rules of SambaOpenCheck::use_of(file):
// - no Samba configuration on this machine, or the file's directory lies
//   in no share path of it, or smbd is not running: None;
// - smbstatus lists an open of the file (by any client): Open;
// - the configuration exists but cannot be read, smbstatus cannot be run, fails (a user who may not ask), runs too long
//   or answers with something that is not its JSON: Unknown, which the
//   caller takes as open: a start that cannot tell is not alone.
// Share paths holding substitutions (%U, %H, ...) and [homes] cannot be
// matched and are passed over; `include` files are not followed.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/foreign_opens.h"

namespace intra {

struct SambaShare {
  std::string name;
  std::filesystem::path path;
};

struct SambaConfig {
  std::vector<SambaShare> shares;  // every section with a usable path, [global] excluded
  std::filesystem::path pid_directory;  // empty: smbd's default
};

// The parts of an smb.conf text that matter here. Keys are compared
// without blanks and case, as Samba does; comments (# ;) and continued
// lines (ending in \) are understood.
SambaConfig parse_samba_config(std::string_view text);

// The full paths of the open files in the JSON of `smbstatus -L --json`
// ("open_files" keyed by path); none when the text is not that JSON.
std::optional<std::vector<std::filesystem::path>> parse_smbstatus_open_files(std::string_view json);

// The share of `config` whose path holds `directory`, if any.
std::optional<SambaShare> share_holding(const SambaConfig& config, const std::filesystem::path& directory);

// The platform part: the configuration, whether smbd runs, smbstatus.
class SambaPlatform {
 public:
  virtual ~SambaPlatform() = default;
  virtual std::filesystem::path config_path() const = 0;
  virtual bool config_exists() const = 0;
  // The configuration's text; none when it cannot be read.
  virtual std::optional<std::string> config_text() const = 0;
  // Whether the smbd of this configuration runs (its pid file names a live process).
  virtual bool server_running(const SambaConfig& config) const = 0;
  // The output of `smbstatus -L --json` for this configuration; none when
  // it could not be run, failed or did not end within a few seconds.
  virtual std::optional<std::string> open_files_json() const = 0;
};

// The real one. The configuration is $INTRASTAT_SMB_CONF when set, else
// /etc/samba/smb.conf; smbstatus is found on the PATH or in /usr/bin,
// /usr/sbin.
class PosixSambaPlatform final : public SambaPlatform {
 public:
  PosixSambaPlatform();
  std::filesystem::path config_path() const override { return config_path_; }
  bool config_exists() const override;
  std::optional<std::string> config_text() const override;
  bool server_running(const SambaConfig& config) const override;
  std::optional<std::string> open_files_json() const override;

 private:
  std::filesystem::path config_path_;
};

// What was found about one directory, for people (dbtool info).
struct SambaFinding {
  bool configured = false;         // a Samba configuration exists
  bool readable = false;           // and could be read
  std::optional<SambaShare> share;  // the share holding the directory
  bool running = false;            // its smbd runs
  bool asked = false;              // smbstatus answered
  std::vector<std::filesystem::path> open_files;  // opens inside the directory
};

class SambaOpenCheck final : public ForeignOpens {
 public:
  explicit SambaOpenCheck(const SambaPlatform& platform) : platform_(platform) {}
  ForeignUse use_of(const std::filesystem::path& file) override;
  SambaFinding find(const std::filesystem::path& directory) const;

 private:
  const SambaPlatform& platform_;
};

// Lines for people about `finding` ("samba: ...").
std::string describe_samba(const SambaFinding& finding);

}  // namespace intra
