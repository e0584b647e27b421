// Writes the seed corpora of the parser targets, each into its folder
// under the directory given, from bytes our own code makes (memory-variable
// images, INI contents, field encodings) or written out here: print files
// with the codes our reports and copies write, Polish letters as code page
// 852 bytes and as overstrikes, form feeds, image lines, long lines.
//
//   build-fuzz/fuzz/make_parser_seeds fuzz/corpus
//
// Folders: memory_variable, ini, key_expression, viewer, renderer, pdf,
// bitmap.
// The run clock is virtual, so the same sources give the same seed bytes.
// Inputs that once broke a target (found-*) are kept beside the seeds and
// never rewritten here; each also has its regression test in the test
// suite of its subsystem.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/ini_contents.h"
#include "config/ini_writer.h"
#include "key_fuzz_record.h"
#include "runtime/date.h"
#include "runtime/public_variables.h"
#include "runtime/value.h"
#include "print/bitmap_bytes.h"
#include "screen/key_codes.h"
#include "storage/field_codec.h"
#include "storage/memory_variable_file.h"

namespace intra::fuzz {
namespace {

namespace fs = std::filesystem;

void write_seed(const fs::path& dir, const std::string& name, const std::string& bytes) {
  fs::create_directories(dir);
  std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
  out << bytes;
  if (!out) {
    std::fprintf(stderr, "make_parser_seeds: cannot write %s\n", (dir / name).c_str());
    std::exit(1);
  }
  std::printf("%s/%s: %zu bytes\n", dir.filename().c_str(), name.c_str(), bytes.size());
}

std::string crlf_lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// ------------------------------------------------------------ memory variables

void memory_variable_seeds(const fs::path& dir) {
  PublicVariables parameters;
  parameters.set("J_PP", Value(1.0));
  parameters.set("J_MAG_K", Value("K"));
  parameters.set("J_PTUA", Value(22.5));
  parameters.set("J_DATA", Value(Date::from_ymd(2024, 5, 31)));
  parameters.set("J_PUSTY", Value(""));
  parameters.set("J_TAK", Value(true));
  parameters.set("J_NIE", Value(false));
  parameters.set("J_ZERO", Value(Date()));
  parameters.set("J_UJEMNA", Value(-1234567.125));
  parameters.set("M_INNA", Value("nie zapisywana"));
  const std::string image = memory_variable_image(parameters, "J_*", true);
  write_seed(dir, "parameters", std::string(1, '\0') + image);
  // The same restored through the mask the system saves with.
  write_seed(dir, "parameters-mask", std::string("\x83J_*", 4) + image);
  write_seed(dir, "parameters-excluded", std::string("\xC3J_*", 4) + image);
  write_seed(dir, "empty", std::string(1, '\0') + "\x1A");
  // A file cut inside its last record, and one inside a header.
  write_seed(dir, "cut-value", std::string(1, '\0') + image.substr(0, image.size() - 5));
  write_seed(dir, "cut-header", std::string(1, '\0') + image.substr(0, 32 + 8 + 20));

  PublicVariables long_text;
  long_text.set("J_DLUGI", Value(std::string(600, 'x')));
  long_text.set("J_KROTKI", Value("a"));
  write_seed(dir, "long-text", std::string(1, '\0') + memory_variable_image(long_text, "*", true));
}

// ------------------------------------------------------------------ INI files

void ini_seeds(const fs::path& dir) {
  IniContents vat;
  vat.emplace_back(IniGlobalComment{";vat.ini"});
  vat.emplace_back(IniGlobalKey{"Wersja", "3"});
  vat.emplace_back(IniSection{"System", {{"PrinterType", "WIN32"}, {"PrinterName", "HP LaserJet"}, {std::nullopt, ";druk"}}});
  vat.emplace_back(IniSection{"KOMPUTER1", {{"PrinterType", "RAW"}, {"PrinterPort", "LPT1"}, {"Margines", "2"}}});
  const std::string bytes = ini_file_bytes(vat);
  write_seed(dir, "vat", std::string(1, '\0') + bytes);
  write_seed(dir, "vat-changes", std::string(1, '\x07') + bytes);

  // Written by hand: LF only lines, blanks around "=", a section without
  // its "]", a last line without CR, a line across the 256-byte pieces.
  std::string odd = "[System\r\nPrinterType = WIN32\r\n\n\nbare key\r\n\r\n;uwaga\r\n[Druk]\r\n";
  odd += "Linia=" + std::string(300, 'd') + "\r\n";
  odd += "a=b=c\nx=1";
  write_seed(dir, "odd-lines", std::string(1, '\x01') + odd);
  write_seed(dir, "empty", std::string(1, '\x02'));
}

// ----------------------------------------------------------- key expressions

std::string key_record(const std::string& mag, const std::string& indeks, const std::string& nazwa, double ilosc,
                       double cena, Date data, bool ok, double nr, double waga, Date dzien) {
  const std::vector<FieldDescriptor> fields = key_record_fields();
  std::string record(kKeyRecordLength, ' ');
  const Value values[] = {Value(mag),  Value(indeks), Value(nazwa), Value(ilosc), Value(cena),
                          Value(data), Value(ok),     Value(nr),    Value(waga),  Value(dzien)};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    blank_field(fields[i], record.data() + fields[i].offset);
    encode_field(fields[i], values[i], record.data() + fields[i].offset);
  }
  return record;
}

void key_expression_seeds(const fs::path& dir) {
  const std::string records =
      key_record("1", "AB-12", "Mleko \xa9wie\xbf" "e", 12.5, 1999, Date::from_ymd(2024, 5, 31), true, 7, 0.25,
                 Date::from_ymd(2024, 1, 2)) +
      key_record("2", "ZZ", "abc", -3.75, -12, Date(), false, -40, -1e6, Date());
  const char* const texts[] = {
      "MAG+INDEKS",
      "UPPER(NAZWA)",
      "DTOS(DATA)+STR(ILOSC,10,2)",
      "DESCEND(CENA)",
      "DESCEND(DTOS(DATA))+MAG",
      "AS->INDEKS + as -> MAG",
      "IIF(OK,'T','F')+SUBSTR(NAZWA,2,3)",
      "STR(RECNO(),7)",
      "VAL(INDEKS)",
      "LEFT(NAZWA,4)+RIGHT(INDEKS,2)+TRIM(MAG)",
      "ALLTRIM(NAZWA)-MAG",
      "DATA+7",
      "STR(NR)+STR(WAGA,12,3)",
      "DZIEN",
      "ILOSC*2",
      "ILOSC-CENA",
      ".NOT. OK .AND. MAG=\"1\" .OR. NAZWA<>'x'",
      "UPPER(",
      "MAG+",
      "STR(ILOSC,",
      "NIEZNANE",
  };
  int n = 0;
  for (const char* text : texts) write_seed(dir, "key-" + std::to_string(++n), std::string(text) + '\0' + records);
}

// ----------------------------------------------------------------- print files

// A report's print file: an empty first line, text with Polish letters as
// code page 852 bytes and as overstrikes, a form feed line, a table line.
std::string report_file(int lines) {
  std::string text = "\r\n";
  for (int i = 1; i <= lines; ++i) {
    std::string line = "Pozycja " + std::to_string(i) + "  \x9d\xa2" "d\xab  \xc4\xc4\xc4  a\x08,e\x08,z\x08.l\x08/";
    if (i % 20 == 0) line = "\x0c";
    text += line + "\r\n";
  }
  return text;
}

std::string keys(const std::vector<int>& moving) {
  // The order of the viewer target's moving keys.
  const int order[] = {key::kUp,       key::kPgUp,     key::kDown,  key::kPgDn, key::kCtrlPgUp, key::kCtrlPgDn,
                       key::kRight,    key::kLeft,     key::kEnd,   key::kHome, key::kEnter};
  std::string bytes(1, static_cast<char>(moving.size()));
  for (const int k : moving)
    for (std::size_t i = 0; i < std::size(order); ++i)
      if (order[i] == k) bytes += static_cast<char>(i);
  return bytes;
}

void viewer_seeds(const fs::path& dir) {
  using namespace key;
  write_seed(dir, "short", keys({kDown, kPgDn, kUp, kCtrlPgDn, kRight}) + crlf_lines({"", "Pierwszy", "Drugi"}));
  write_seed(dir, "report-100", keys({kPgDn, kDown, kPgDn, kUp, kPgUp, kCtrlPgDn, kUp, kEnd, kRight, kHome, kLeft,
                                      kEnter, kCtrlPgUp, kPgDn, kPgDn, kPgDn, kPgDn, kPgUp}) +
                                    report_file(100));
  // No line end after the last line, and a one-byte last line.
  write_seed(dir, "no-last-line-end", keys({kCtrlPgDn, kUp, kPgUp}) + report_file(30) + "koniec");
  write_seed(dir, "one-byte-last-line", keys({kCtrlPgDn, kUp}) + report_file(30) + "k");
  // Lines longer than the viewer shows whole, and a line of 748 bytes.
  write_seed(dir, "long-lines", keys({kPgDn, kDown, kDown, kCtrlPgDn, kUp, kUp, kPgUp, kEnd, kEnd, kRight}) +
                                    crlf_lines({"a", std::string(1600, 'x'), std::string(748, 'y'), "b",
                                                std::string(749, 'z'), "c"}));
  write_seed(dir, "empty", keys({kDown, kUp, kCtrlPgDn}));
}

void renderer_seeds(const fs::path& dir) {
  const std::string pcl_large = "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s6H\x1b(s14V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Q";
  std::string codes = "\r\n" + pcl_large + "Naglowek\r\n";
  codes += "\x1b&d1DPodkreslone\x1b&d@ zwykle \x1b(s3B gruba \x1b(s0B \x1b(s1S kursywa \x1b(s0S\r\n";
  codes += "\x1b(s20H\x1b(s10Vdrobne\r\n\x1bI;b.bmp;10;20;100;50\r\n\x1bI;b.bmp;1;2\r\n";
  codes += "\x1b" "3 \x1b!\x05kopia\r\n\x0c\r\nNowa strona\r\n" + report_file(10) + "\x0c";
  write_seed(dir, "codes", std::string(1, '\0') + codes);
  write_seed(dir, "report", std::string(1, '\0') + report_file(120));
  // 249 lines of 80 bytes fill the block up to 19920: the input's bytes
  // meet the boundary at 19990.
  write_seed(dir, "block-boundary", std::string(1, '\xf9') + std::string(66, 'b') + "\x1b(s20H" + "\r\n" + report_file(5));
  write_seed(dir, "plain-boundary", std::string(1, '\xf9') + crlf_lines({std::string(100, 'p'), "\x01\x02", "q"}));
}

void pdf_seeds(const fs::path& dir) {
  write_seed(dir, "report", report_file(61));
  std::string fonts = "\x1b" "3 Duze\r\ndalej duze\r\n\x1b!\x05male\r\n\x1b!!duze\r\n";
  fonts += "\x1b&l0O\x1b(10U\x1b(s0P\x1b(s20H\x1b(s10V\x1b(s0S\x1b(s0B\x1b(s4101T\x1b(s2Qmale PCL\r\n";
  fonts += "abc\rx\xa5\r\nFaktura (nr 1) \\ \xae\xaf\r\n\x1bI;obraz.bmp;1;2;3;4\r\n";
  write_seed(dir, "fonts", fonts);
  write_seed(dir, "long-lines", std::string(450, 'w') + "\r\n" + std::string(400, 'v') + "\r\n" + std::string(399, 'u') +
                                    "\rnadruk\r\nbez konca");
  write_seed(dir, "empty", "");
}

// ------------------------------------------------------------------- bitmaps

void bitmap_seeds(const fs::path& dir) {
  using testing::bitmap_bytes;
  const std::string two_colours = std::string("\0\0\0\0\xff\xff\xff\0", 8);
  // 1 bit: 10 x 2, rows padded to 4 bytes.
  write_seed(dir, "one-bit", bitmap_bytes(10, 2, 1, two_colours, std::string("\xaa\x40\0\0\x55\x80\0\0", 8)));
  std::string sixteen;
  for (int i = 0; i < 16; ++i) sixteen += std::string{static_cast<char>(i * 16), static_cast<char>(255 - i * 16), 0, 0};
  write_seed(dir, "four-bit", bitmap_bytes(3, 2, 4, sixteen, std::string("\x12\x30\0\0\x45\x60\0\0", 8)));
  write_seed(dir, "eight-bit", bitmap_bytes(2, 2, 8, sixteen, std::string("\x01\x0f\0\0\x07\x03\0\0", 8)));
  write_seed(dir, "twenty-four-bit", testing::black_line_bitmap(5));
  std::string top_down = bitmap_bytes(2, 1, 32, "", std::string("\x10\x20\x30\x00\x40\x50\x60\x00", 8));
  testing::put32(top_down, 22, static_cast<std::uint32_t>(-1));  // height -1: rows from the top
  write_seed(dir, "thirty-two-bit-top-down", top_down);
  std::string wrong_size = testing::black_line_bitmap(3);
  testing::put32(wrong_size, 2, 7);
  write_seed(dir, "wrong-size", wrong_size);
}

}  // namespace
}  // namespace intra::fuzz

int main(int argc, char** argv) {
  using namespace intra::fuzz;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_parser_seeds CORPUS-DIRECTORY\n");
    return 2;
  }
  const fs::path root = argv[1];
  memory_variable_seeds(root / "memory_variable");
  ini_seeds(root / "ini");
  key_expression_seeds(root / "key_expression");
  viewer_seeds(root / "viewer");
  renderer_seeds(root / "renderer");
  pdf_seeds(root / "pdf");
  bitmap_seeds(root / "bitmap");
  return 0;
}
