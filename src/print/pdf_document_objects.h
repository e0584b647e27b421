#pragma once
// The objects of the system's PDF files, in the order they are written:
// the header, the document information (1), per page its content stream
// (200 + n) and page object (100 + n), then object 5, the fonts F1 (7) and
// F2 (9) with their descriptor (8), the page tree (3), the catalogue (2)
// and the viewer preferences (301). Pages are A4 portrait; both fonts are
// a monospaced "CourierNew", not embedded, in the standard encoding, F1
// with the wide characters of 16-point lines and F2 with the narrow ones
// of 8-point lines.
//
// Pages after the hundredth take the numbers from 302 on (page object,
// then content), as 100 + n and 200 + n would run into the numbers of
// other pages and of object 301.
#include <string_view>

#include "runtime/clock.h"
#include "print/pdf_object_writer.h"

namespace intra::pdf {

int page_object_number(int page);
int content_object_number(int page);

void write_header(PdfObjectWriter& pdf);
// Object 1 with the creation date of `now` (the local clock).
void write_information(PdfObjectWriter& pdf, const LocalTime& now);
// Page `page`'s content stream object: `content` is the page's text
// objects, beginning with the LF that ends the "stream" line.
void write_content(PdfObjectWriter& pdf, int page, std::string_view content);
void write_page(PdfObjectWriter& pdf, int page);
// Objects 5, 7, 9, 8, 3, 2 and 301 for a document of `pages` pages.
void write_document_objects(PdfObjectWriter& pdf, int pages);

}  // namespace intra::pdf
