/*
 * Writes the fixed objects of the system's PDF files through PdfObjectWriter. Page and
 * content-stream numbers come from page_object_number and content_object_number, which write_page
 * and write_content share with the page tree's Kids list. The caller writes the header and
 * information first, then each page's content and page object, and finally write_document_objects.
 */
#include "print/pdf_document_objects.h"

#include <cstdio>
#include <string>

namespace intra::pdf {
namespace {

// Pages 1 to 100 use 101–200 and 201–300; page 100 takes 200 and 300.
constexpr int kFirstPages = 100;  // pages numbered 100 + n and 200 + n

// The widths of characters 32 to 255: 14 lines of 16 numbers.
std::string widths(int width) {
  // 14 lines of 16 give 224 widths, one for each code from 32 to 255, all equal.
  std::string out = "/Widths [";
  const std::string number = std::to_string(width);
  for (int line = 0; line < 14; ++line) {
    for (int column = 0; column < 16; ++column) {
      if (column > 0) out += ' ';
      out += number;
    }
    out += line == 13 ? "]\n" : "\n";
  }
  return out;
}

void write_font(PdfObjectWriter& pdf, int number, std::string_view name, int width) {
  pdf.begin_object(number);
  pdf.write("<<\n/Type /Font\n/Subtype /Type1\n/Name ");
  pdf.write(name);
  pdf.write("\n/BaseFont /CourierNew\n/FirstChar 32\n/LastChar 255\n");
  pdf.write(widths(width));
  // Both fonts point at descriptor object 8, written in write_document_objects.
  pdf.write("/Encoding /StandardEncoding\n/FontDescriptor 8 0 R\n>>\nendobj\n");
}

}  // namespace

int page_object_number(int page) {
  // From page 101 on, page and content alternate from 302: page 101 gets 302 and content 303, and
  // page 102 gets 304 and 305.
  return page <= kFirstPages ? 100 + page : 300 + 2 * (page - kFirstPages);
}

int content_object_number(int page) {
  return page <= kFirstPages ? 200 + page : 301 + 2 * (page - kFirstPages);
}

void write_header(PdfObjectWriter& pdf) { pdf.write("%PDF-1.4\n%\xc0\xc8\xcc\xd2\r\n"); }

void write_information(PdfObjectWriter& pdf, const LocalTime& now) {
  char date[32];
  // The date is YYYYMMDDHHMMSS; the "+01'00'" written after it is fixed whatever the local zone.
  std::snprintf(date, sizeof date, "%04d%02d%02d%02d%02d%02d", now.date.year(), now.date.month(), now.date.day(),
                now.hour, now.minute, now.second);
  pdf.begin_object(1);
  pdf.write("<<\n/Title (Faktura w formacie PDF)\n/Author (DELTORAN)\n/Creator (DELTORAN)\n"
            "/Producer (VAT TO PDF)\n/CreationDate (D:");
  pdf.write(date);
  pdf.write("+01'00')\n>>\nendobj\n");
}

void write_content(PdfObjectWriter& pdf, int page, std::string_view content) {
  // The stream data are the bytes after the LF that ends the "stream" line.
  const std::size_t length = content.empty() ? 0 : content.size() - 1;
  char length_text[24];
  // The length is right-aligned in ten characters, so the Length line keeps the same width for any
  // stream.
  std::snprintf(length_text, sizeof length_text, "%10zu", length);
  pdf.begin_object(content_object_number(page));
  pdf.write("<< /Length");
  pdf.write(length_text);
  pdf.write(">>stream");
  // Empty content still writes the LF that ends the "stream" line, giving an empty stream of
  // length 0.
  pdf.write(content.empty() ? std::string_view("\n") : content);
  pdf.write("\r\nendstream\nendobj\n");
}

void write_page(PdfObjectWriter& pdf, int page) {
  pdf.begin_object(page_object_number(page));
  // MediaBox 595 by 842 points is A4 portrait; every page shares the fonts F1 (object 7) and F2
  // (object 9).
  pdf.write("<<\n/Type /Page\n/Parent 3 0 R\n/MediaBox [0 0 595 842]\n/Resources\n<<\n/ProcSet [/PDF/Text]\n"
            "/Font\n<<\n/F1 7 0 R\n/F2 9 0 R\n>>\n>>\n/Contents ");
  pdf.write(std::to_string(content_object_number(page)));
  pdf.write(" 0 R\n>>\nendobj\n");
}

void write_document_objects(PdfObjectWriter& pdf, int pages) {
  pdf.begin_object(5);
  pdf.write("106\nendobj\n");
  write_font(pdf, 7, "/F1", 775);
  write_font(pdf, 9, "/F2", 467);
  pdf.begin_object(8);
  pdf.write("<<\n/Type /FontDescriptor\n/FontName /CourierNew\n/Flags 35\n/FontBBox [0 -211 603 789]\n"
            "/StemV 301\n/ItalicAngle 0\n/CapHeight 789\n/Ascent 789\n/Descent -211\n>>\nendobj\n");

  pdf.begin_object(3);
  pdf.write("<<\n/Type /Pages\n/Count " + std::to_string(pages) + "\n/Kids [");
  // Kids lists the pages in order, using the same numbering that write_page used.
  for (int page = 1; page <= pages; ++page) {
    if (page > 1) pdf.write(" ");
    pdf.write(std::to_string(page_object_number(page)) + " 0 R");
  }
  pdf.write("]\n>>\nendobj\n");

  pdf.begin_object(2);
  // The catalogue points at the page tree (3) and at object 301, written right after it.
  pdf.write("<<\n/Type /Catalog\n/Pages 3 0 R\n/ViewerPreferences 301 0 R\n>>\nendobj\n");
  pdf.begin_object(301);
  pdf.write("<<\n/Type /ViewerPreferences\n>>\nendobj\n");
}

}  // namespace intra::pdf
