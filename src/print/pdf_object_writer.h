#pragma once
// Writes the bytes of a PDF file in order, keeping the offset every object
// starts at, and ends the file with the cross-reference table and the
// trailer. The bytes go to a sink (the printer output pointed at the PDF
// file), so a file of any length is written as it is made:
//
//   PdfObjectWriter pdf([](std::string_view bytes) { printer_output().text(bytes); });
//   pdf.write("%PDF-1.4\n...");
//   pdf.begin_object(1);  pdf.write("<<\n...endobj\n");
//   pdf.finish();         // xref, trailer, startxref, %%EOF
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>

#include "print/pdf_cross_reference.h"

namespace intra::pdf {

// The file identifier every PDF of the system carries, both halves the same.
inline constexpr std::string_view kFileId = "60D5E4C31CFA81ACB478908C755CBA6A";

class PdfObjectWriter {
 public:
  using Sink = std::function<void(std::string_view)>;
  explicit PdfObjectWriter(Sink sink) : sink_(std::move(sink)) {}

  void write(std::string_view bytes);
  // Notes where object `number` starts and writes its "n 0 obj" LF line.
  void begin_object(int number);
  // The cross-reference table, the trailer (/Info 1, /Root 2) and the
  // offset of the table.
  void finish();

  std::uint64_t offset() const { return offset_; }

 private:
  Sink sink_;
  std::uint64_t offset_ = 0;
  CrossReference xref_;
};

}  // namespace intra::pdf
