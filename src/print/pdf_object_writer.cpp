/*
 * Sends PDF bytes to the sink while counting them, so begin_object records each object's start
 * offset and finish can point startxref at the cross-reference table.
 */
#include "print/pdf_object_writer.h"

#include <string>

namespace intra::pdf {

void PdfObjectWriter::write(std::string_view bytes) {
  sink_(bytes);
  offset_ += bytes.size();
}

void PdfObjectWriter::begin_object(int number) {
  xref_.add(number, offset_);
  write(std::to_string(number) + " 0 obj\n");
}

void PdfObjectWriter::finish() {
  const std::uint64_t xref_at = offset_;
  write(xref_.table());
  const std::string id = "<" + std::string(kFileId) + ">";
  // /Size is one past the highest object number: it is 6 when object 5 is the highest.
  write("trailer\n<<\n/Size " + std::to_string(xref_.highest() + 1) +
        "\n/Info 1 0 R\n/Root 2 0 R\n/ID [" + id + id + "]\n>>\nstartxref\n" + std::to_string(xref_at) +
        "\n%%EOF\n");
}

}  // namespace intra::pdf
