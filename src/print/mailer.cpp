/*
 * Builds what is needed to send a PDF through the external mailer. mail_server finds the SMTP
 * host, mail_request assembles the program, its arguments and its working directory, and
 * mail_trouble turns the run's result into a message for the user.
 */
#include "print/mailer.h"

#include <cerrno>

#include "runtime/public_variables.h"
#include "print/blank_trim.h"
#include "storage/work_areas.h"
#include "storage/work_area.h"

namespace intra {

std::string mail_server() {
  PublicVariables& vars = publics();
  // A public M_SMTP that is missing, not text, or blank falls through to the company table.
  if (vars.exists("M_SMTP") && vars.get("M_SMTP").is_text()) {
    std::string server = trim_blanks(vars.text("M_SMTP"));
    if (!server.empty()) return server;
  }
  WorkAreas& areas = work_areas();
  const int number = areas.number_of("firma");
  // Zero means no work area is open under the alias firma.
  if (number == 0) return {};
  WorkArea& company = areas.at(number);
  // The record must be open, must have an SMTP field (position 0 means it has none), and must not
  // be at end of file.
  if (!company.used() || company.field_pos("SMTP") == 0 || company.eof()) return {};
  const Value smtp = company.get("SMTP");
  return smtp.is_text() ? trim_blanks(smtp.text()) : std::string();
}

std::string mail_trouble(const ProcessResult& result) {
  // A false result means the program never started; its OS error number picks the message.
  if (!result) {
    switch (result.os_error) {
      case ENOENT:
        return "Nie uruchomiono blat: brak programu";
      case EACCES:
        return "Nie uruchomiono blat: brak uprawnien";
      default:
        return "Nie uruchomiono blat: blad " + std::to_string(result.os_error);
    }
  }
  if (result.exit_status != 0) return "Poczta nie wyslana: blat zwrocil " + std::to_string(result.exit_status);
  return {};
}

ProcessRequest mail_request(std::string_view address, std::string_view server, std::string_view pdf_path,
                            const FileSystem& fs) {
  ProcessRequest request;
  request.working_directory = fs.resolve(".");
  // A blat in the working directory takes precedence; otherwise the bare name is passed on.
  request.program = fs.exists("blat") ? fs.resolve("blat").string() : std::string("blat");
  // Each value is its own argument, so blanks or shell characters in the address are never split
  // or interpreted.
  request.arguments = {kMailTextFile, "-to",       trim_blanks(address),
                       "-server",     trim_blanks(server), "-subject",
                       kMailSubject,  "-attach",   fs.resolve(pdf_path).string()};
  return request;
}

}  // namespace intra
