// dbtool demo: the demo database of one working month in a directory.
#include <filesystem>
#include <memory>

#include "intrastat/demo_database.h"
#include "runtime/clock.h"
#include "runtime/run_error.h"
#include "screen/console.h"
#include "screen/virtual_terminal.h"
#include "dbtool/commands.h"
#include "storage/table_operations.h"

namespace intra::dbtool {
namespace {

// Any engine failure ends the command with the engine's own line.
class FailingHandler final : public RunErrorHandler {
 public:
  ErrorAnswer handle(const RunError& error) override { throw ToolError(error.summary()); }
};

// The run's file system, work areas and error handler for the life of the
// command, and a console nobody sees (the table routines may show a
// message, which a command line has no place for); the ones installed
// before are back afterwards.
class DemoRun {
 public:
  explicit DemoRun(const std::filesystem::path& root)
      : files_(DosPathMapper(root, DriveMap::from_environment())),
        areas_(std::make_unique<WorkAreas>(files_)),
        previous_files_(has_file_system() ? &file_system() : nullptr) {
    set_file_system(&files_);
    set_work_areas(areas_.get());
    set_run_error_handler(&handler_);
    if (!has_console()) {
      hidden_terminal_ = std::make_unique<VirtualTerminal>(run_clock());
      hidden_console_ = std::make_unique<Console>(*hidden_terminal_, run_clock());
      set_console(hidden_console_.get());
    }
  }
  ~DemoRun() {
    areas_.reset();  // closes every table while the file system is still there
    if (hidden_console_) set_console(nullptr);
    set_work_areas(nullptr);
    set_run_error_handler(nullptr);
    set_file_system(previous_files_);
  }
  DemoRun(const DemoRun&) = delete;
  DemoRun& operator=(const DemoRun&) = delete;

 private:
  PosixFileSystem files_;
  FailingHandler handler_;
  std::unique_ptr<WorkAreas> areas_;
  FileSystem* previous_files_;
  std::unique_ptr<VirtualTerminal> hidden_terminal_;
  std::unique_ptr<Console> hidden_console_;
};

}  // namespace

void demo_command(ToolContext& context, const std::string& directory, long lines, long products, long contractors) {
  if (lines < 0) throw ToolError("--lines wants a number of lines, 0 or more");
  if (!context.files.is_directory(directory) && !context.files.make_directory(directory)) {
    throw ToolError("cannot make the directory " + directory);
  }
  DemoSettings settings = demo_settings_for_today(lines);
  settings.products = products;
  settings.contractors = contractors;
  std::string error;
  {
    DemoRun run(context.files.resolve(directory));
    if (!make_demo_database(settings, error)) throw ToolError(error);
  }
  context.out << "demo database for " << (settings.month < 10 ? "0" : "") << settings.month << "." << settings.year
              << " with " << lines << " document lines in " << directory << '\n';
}

}  // namespace intra::dbtool
