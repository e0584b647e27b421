/*
 * Follows a declaration to its export. trace_lines ties each document line to the written position
 * whose items include it. export_sheets builds a positions sheet carrying the findings and a
 * documents sheet, and write_export writes them as an xlsx workbook or as two CSV files. The
 * workbook is read back through unzip and regular expressions over its shared strings and sheet
 * XML. The shared case carries code page 852 text, a control byte and a foreign-currency line, so
 * conversion to UTF-8, dropped control bytes and converted values are all seen.
 */
#include "intrastat/declaration_export.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <sstream>

#include "storage/temp_directory.h"

namespace intra {
namespace {

using testing::TempDirectory;

const std::string kCp852Lodz = "\x9d\xe0\x44\x8d";  // ŁÓDŹ in code page 852

// Builds a sales line with a fixed date, contractor O K0001 and a name holding the code page 852
// text; the quantity is in thousandths and the value in hundredths.
DocumentLine line(std::string kind, std::string number, std::string indeks, std::string partner,
                  std::int64_t quantity_thousandths, std::int64_t value_hundredths) {
  DocumentLine l;
  l.side = "S";
  l.document_kind = std::move(kind);
  l.document_number = std::move(number);
  l.date = "20240312";
  l.contractor_kind = "O";
  l.contractor_code = "K0001   ";
  l.mag = "1";
  l.indeks = std::move(indeks);
  l.name = "TOWAR " + kCp852Lodz;
  l.partner_country = std::move(partner);
  l.quantity_thousandths = quantity_thousandths;
  l.value_hundredths = value_hundredths;
  return l;
}

// A dispatch declaration of two written positions and one left out.
struct ExportCase {
  // Two positions with a PozId and one, left_out, without one; neither trace_lines nor the sheets
  // keep it.
  Declaration declaration;
  // One line per item key, where C3 belongs to the left-out position.
  std::vector<DocumentLine> lines;
  // Findings of the checklist with empty reference lists, so a position of mass 0 also warns.
  std::vector<Finding> findings;

  ExportCase() {
    declaration.header.type = 'W';
    Position first;
    first.commodity_code = "84713000";
    first.partner_country = "DE";
    // The quote, the code page 852 text and the trailing control byte test CSV quoting, UTF-8
    // conversion and the dropping of control bytes.
    first.description = "KOMPUTER \"MINI\" " + kCp852Lodz + "\x01";
    first.mag = "1";
    first.indeks = "A1      ";
    first.mass = 12;
    first.value = 1500;
    first.poz_id = 1;
    // Keys are the warehouse, padded index and country run together, the form trace_lines matches
    // lines by.
    first.items = {"1A1      DE", "1B2      DE"};
    Position left_out;
    left_out.commodity_code = "11111111";
    left_out.partner_country = "FR";
    left_out.mass = 3;
    left_out.items = {"1C3      FR"};
    Position second;
    // Seven digits and a space, partner PL and a negative value give this position three blocking
    // findings, and its unset mass gives a warning.
    second.commodity_code = "6403990 ";
    second.partner_country = "PL";
    second.quantity = 4;
    second.value = -20;
    second.poz_id = 2;
    second.items = {"1D4      PL"};
    declaration.positions = {first, left_out, second};

    // 2000 thousandths is quantity 2 and 10000 hundredths is value 100; at rate 4'500'000
    // millionths, that is 4.5, the converted value is 450.
    DocumentLine euro = line("FV ", "12/24   ", "A1      ", "DE", 2000, 10000);
    euro.currency = "EUR";
    euro.rate_millionths = 4500000;
    euro.converted = true;
    lines = {euro, line("FV ", "13/24   ", "C3      ", "FR", 1000, 0), line("WZ ", "7       ", "B2      ", "DE", 500, 105050),
             line("KOR", "1       ", "D4      ", "PL", -4000, -2000)};
    // No items are given, so checked_declaration works from the positions alone.
    CheckedDeclaration checked = checked_declaration(declaration, {});
    const CodeList none;
    findings = check_declaration(checked, {none, none});
  }
};

// Traced lines keep the order of the lines, and the FR line of the left-out position is dropped.
TEST(DeclarationExport, LinesAreTracedToTheirWrittenPositionsThroughTheirItems) {
  const ExportCase c;
  const std::vector<TracedLine> traced = trace_lines(c.declaration, c.lines);
  ASSERT_EQ(traced.size(), 3u);  // the line of the left-out position is not there
  EXPECT_EQ(traced[0].poz_id, 1);
  EXPECT_EQ(traced[0].line.document_number, "12/24   ");
  EXPECT_EQ(traced[1].poz_id, 1);
  EXPECT_EQ(traced[1].line.indeks, "B2      ");
  EXPECT_EQ(traced[2].poz_id, 2);
}

TEST(DeclarationExport, SheetsHoldTheFileAttributesFindingsAndLines) {
  const ExportCase c;
  std::vector<TracedLine> traced = trace_lines(c.declaration, c.lines);
  // Only the first traced line gets a contractor name, and it too must come out as UTF-8.
  traced[0].contractor_name = "FIRMA " + kCp852Lodz;
  const std::vector<ExportSheet> sheets = export_sheets(c.declaration, c.findings, traced);
  ASSERT_EQ(sheets.size(), 2u);
  // Positions sheet columns by index: 0 PozId, 1 description, 2 partner, 3 origin, 5 code, 6 VAT
  // id, 7 mass, 9 value, 12 blocking and 13 warning reasons, joined with "; ".
  const ExportSheet& positions = sheets[0];
  EXPECT_EQ(positions.name, "Pozycje");
  ASSERT_EQ(positions.rows.size(), 2u);
  const auto& first = positions.rows[0];
  EXPECT_EQ(std::get<double>(first[0]), 1);
  EXPECT_EQ(std::get<std::string>(first[1]), "KOMPUTER \"MINI\" \xC5\x81\xC3\x93" "D\xC5\xB9");  // UTF-8, control byte gone
  EXPECT_EQ(std::get<std::string>(first[2]), "DE");
  EXPECT_EQ(std::get<std::string>(first[5]), "84713000");
  EXPECT_EQ(std::get<double>(first[7]), 12);
  EXPECT_EQ(std::get<double>(first[9]), 1500);
  EXPECT_EQ(std::get<std::string>(first[12]), "");
  const auto& second = positions.rows[1];
  // Texts lose their padding spaces.
  EXPECT_EQ(std::get<std::string>(second[5]), "6403990");
  EXPECT_EQ(std::get<double>(second[9]), -20);
  EXPECT_EQ(std::get<std::string>(second[12]),
            "kod towarowy nie ma 8 cyfr; kraj kontrahenta PL; ujemna wartosc (korekta wieksza niz obrot)");
  EXPECT_EQ(std::get<std::string>(second[13]), "masa 0, kodu nie ma w kody_cn");

  // Documents sheet columns by index: 0 PozId, 1 kind, 3 date, 4 contractor kind and code, 5
  // contractor name, 10 quantity, 11 value, 12 currency, 13 rate, 14 converted value.
  const ExportSheet& lines = sheets[1];
  EXPECT_EQ(lines.name, "Dokumenty");
  ASSERT_EQ(lines.rows.size(), 3u);
  const auto& euro = lines.rows[0];
  EXPECT_EQ(std::get<double>(euro[0]), 1);
  EXPECT_EQ(std::get<std::string>(euro[1]), "FV");
  // The stored date is shown as day.month.year.
  EXPECT_EQ(std::get<std::string>(euro[3]), "12.03.2024");
  EXPECT_EQ(std::get<std::string>(euro[4]), "O K0001");
  EXPECT_EQ(std::get<std::string>(euro[5]), "FIRMA \xC5\x81\xC3\x93" "D\xC5\xB9");
  EXPECT_EQ(std::get<double>(euro[10]), 2);
  EXPECT_EQ(std::get<double>(euro[11]), 100);
  EXPECT_EQ(std::get<std::string>(euro[12]), "EUR");
  EXPECT_EQ(std::get<double>(euro[13]), 4.5);
  EXPECT_EQ(std::get<double>(euro[14]), 450);
  // 105050 hundredths shows as 1050.5.
  EXPECT_EQ(std::get<double>(lines.rows[1][11]), 1050.5);
}

// Only the header's type and rules change between the cases, yet they decide what columns 3
// (origin) and 6 (VAT id) show.
TEST(DeclarationExport, TheVatIdAndTheOriginAreTheFilesOwn) {
  ExportCase c;
  Position& first = c.declaration.positions[0];
  first.origin_country = "CN";
  first.partner_id = "DE123456789         ";
  // Rebuilds the sheets on each call, with no findings or lines, so every header change is seen.
  const auto row = [&] { return export_sheets(c.declaration, {}, {})[0].rows[0]; };
  // Classic dispatches: no VAT id, the origin as the position holds it.
  EXPECT_EQ(std::get<std::string>(row()[3]), "CN");
  EXPECT_EQ(std::get<std::string>(row()[6]), "");
  c.declaration.header.rules = DeclarationRules::From2022;
  EXPECT_EQ(std::get<std::string>(row()[6]), "DE123456789");
  // Classic arrivals: the file writes the partner country as the origin.
  c.declaration.header.type = 'P';
  c.declaration.header.rules = DeclarationRules::Classic;
  EXPECT_EQ(std::get<std::string>(row()[3]), "DE");
  EXPECT_EQ(std::get<std::string>(row()[6]), "");
}

// ---- reading the workbook back

std::string run(const std::string& command) {
  // Runs a shell command and returns what it prints; pclose closes the pipe, and a failed popen
  // gives an empty string.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
  std::string out;
  char buffer[4096];
  std::size_t n;
  while (pipe && (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0) out.append(buffer, n);
  return out;
}

std::string member(const std::filesystem::path& zip, const std::string& name) {
  // unzip -p prints one member of the archive; errors are discarded, so a missing member reads as
  // empty.
  return run("unzip -p '" + zip.string() + "' '" + name + "' 2>/dev/null");
}

std::string unescape(std::string text) {
  // &amp; is replaced last, so text such as &amp;lt; becomes &lt; rather than <.
  const std::pair<std::string, std::string> entities[] = {{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, character] : entities) {
    // The search resumes one past the replacement, so the replaced character is not read again.
    for (std::size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
      text.replace(at, entity.size(), character);
  }
  return text;
}

// Cell reference -> shown value ("s:" before texts, "n:" before numbers).
std::map<std::string, std::string> cells(const std::filesystem::path& zip, int sheet) {
  // Shared strings in file order, since text cells hold an index into this list; only entries made
  // of a single plain <t> are caught.
  std::vector<std::string> shared;
  const std::string strings = member(zip, "xl/sharedStrings.xml");
  const std::regex si("<si><t[^>]*>([^<]*)</t></si>");
  for (auto it = std::sregex_iterator(strings.begin(), strings.end(), si); it != std::sregex_iterator(); ++it)
    shared.push_back(unescape((*it)[1]));
  std::map<std::string, std::string> out;
  const std::string xml = member(zip, "xl/worksheets/sheet" + std::to_string(sheet) + ".xml");
  // Matches value cells with an optional style. A t="s" marks a shared-string index, and any other
  // matched cell is taken as a number.
  const std::regex cell("<c r=\"([A-Z]+[0-9]+)\"( s=\"[0-9]+\")?( t=\"s\")?><v>([^<]*)</v></c>");
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), cell); it != std::sregex_iterator(); ++it) {
    const std::string value = (*it)[4];
    // shared.at throws if a cell names an index beyond the list.
    out[(*it)[1]] = (*it)[3].matched ? "s:" + shared.at(std::stoul(value)) : "n:" + value;
  }
  return out;
}

// An older file already sits under the name, and the export must replace it; an empty return means
// success.
TEST(DeclarationExport, WorkbookReadsBackWithBothSheetsFrozenAndFiltered) {
  const ExportCase c;
  TempDirectory dir;
  const std::filesystem::path file = dir.path() / "intr_W03.xlsx";
  { std::ofstream(file) << "older file"; }
  const std::vector<ExportSheet> sheets = export_sheets(c.declaration, c.findings, trace_lines(c.declaration, c.lines));
  ASSERT_EQ(write_export(file, sheets), "");

  const std::string workbook = member(file, "xl/workbook.xml");
  EXPECT_NE(workbook.find("<sheet name=\"Pozycje\" sheetId=\"1\""), std::string::npos) << workbook;
  EXPECT_NE(workbook.find("<sheet name=\"Dokumenty\" sheetId=\"2\""), std::string::npos);

  const auto positions = cells(file, 1);
  EXPECT_EQ(positions.at("A1"), "s:PozId");
  EXPECT_EQ(positions.at("N1"), "s:Ostrzezenia");
  EXPECT_EQ(positions.at("A2"), "n:1");
  EXPECT_EQ(positions.at("B2"), "s:KOMPUTER \"MINI\" \xC5\x81\xC3\x93" "D\xC5\xB9");
  EXPECT_EQ(positions.at("F2"), "s:84713000");
  EXPECT_EQ(positions.at("J2"), "n:1500");
  EXPECT_EQ(positions.at("A3"), "n:2");
  EXPECT_EQ(positions.at("J3"), "n:-20");
  // The left-out position has no row, so the positions sheet ends at row 3.
  EXPECT_EQ(positions.count("A4"), 0u);
  const std::string sheet1 = member(file, "xl/worksheets/sheet1.xml");
  // Row 1 is frozen as the header.
  EXPECT_NE(sheet1.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
            std::string::npos)
      << sheet1;
  // The filter spans the 14 columns A to N, over the header and two rows; the documents sheet's 15
  // columns and three lines give A1:O4.
  EXPECT_NE(sheet1.find("<autoFilter ref=\"A1:N3\"/>"), std::string::npos);

  const auto lines = cells(file, 2);
  EXPECT_EQ(lines.at("A1"), "s:PozId");
  EXPECT_EQ(lines.at("A2"), "n:1");
  EXPECT_EQ(lines.at("C2"), "s:12/24");
  EXPECT_EQ(lines.at("N2"), "n:4.5");
  EXPECT_EQ(lines.at("O2"), "n:450");
  EXPECT_EQ(lines.at("A4"), "n:2");
  // K4 is the correction line's -4000 thousandths, -4.
  EXPECT_EQ(lines.at("K4"), "n:-4");
  EXPECT_EQ(lines.count("A5"), 0u);
  EXPECT_NE(member(file, "xl/worksheets/sheet2.xml").find("<autoFilter ref=\"A1:O4\"/>"), std::string::npos);

  // Only the workbook is left in the directory: the temporary name is gone.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 1);
}

// Reads in binary so the CRLF line ends stay for the checks.
std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Texts are quoted with inner quotes doubled, numbers stand bare, and rows end in CRLF. The
// document lines go to a second file named by adding -dokumenty to the stem, keeping the
// extension.
TEST(DeclarationExport, CsvWritesTwoQuotedUtf8Files) {
  const ExportCase c;
  TempDirectory dir;
  const std::filesystem::path file = dir.path() / "deklaracja.CSV";
  const std::vector<ExportSheet> sheets = export_sheets(c.declaration, c.findings, trace_lines(c.declaration, c.lines));
  ASSERT_EQ(write_export(file, sheets), "");
  const std::string positions = read_file(file);
  EXPECT_EQ(positions.substr(0, positions.find("\r\n")),
            "\"PozId\",\"OpisTowaru\",\"KrajPrzeznaczeniaWysylki\",\"KrajPochodzenia\",\"RodzajTransakcji\","
            "\"KodTowarowy\",\"IdKontrahenta\",\"MasaNetto\",\"IloscUzupelniajacaJm\",\"WartoscFaktury\",\"Magazyn\",\"Indeks\","
            "\"Blokujace\",\"Ostrzezenia\"");
  EXPECT_NE(positions.find("\r\n1,\"KOMPUTER \"\"MINI\"\" \xC5\x81\xC3\x93" "D\xC5\xB9\",\"DE\",\"\",\"11\","
                           "\"84713000\",\"\",12,0,1500,\"1\",\"A1\",\"\",\"\"\r\n"),
            std::string::npos)
      << positions;
  const std::string lines = read_file(dir.path() / "deklaracja-dokumenty.CSV");
  EXPECT_NE(lines.find("\r\n1,\"FV\",\"12/24\",\"12.03.2024\",\"O K0001\",\"\",\"DE\",\"1\",\"A1\","
                       "\"TOWAR \xC5\x81\xC3\x93" "D\xC5\xB9\",2,100,\"EUR\",4.5,450\r\n"),
            std::string::npos)
      << lines;
  // The correction line: quantity -4, value -20, no currency, rate 1 and converted value -20.
  EXPECT_NE(lines.find(",-4,-20,\"\",1,-20\r\n"), std::string::npos) << lines;
}

// A path in a missing directory fails for both formats with "Blad zapisu" and the path, and the
// directory stays empty.
TEST(DeclarationExport, AFileThatCannotBeWrittenIsNamedAndNothingIsLeft) {
  const ExportCase c;
  TempDirectory dir;
  const std::vector<ExportSheet> sheets = export_sheets(c.declaration, c.findings, {});
  const std::filesystem::path missing = dir.path() / "no" / "such.xlsx";
  EXPECT_EQ(write_export(missing, sheets), "Blad zapisu " + missing.string());
  const std::filesystem::path csv = dir.path() / "no" / "such.csv";
  EXPECT_EQ(write_export(csv, sheets), "Blad zapisu " + csv.string());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()), 0);
}

}  // namespace
}  // namespace intra
