#pragma once
// The Windows printer class on Cairo: pages of A4 (portrait or landscape)
// in device units of 600 dots per inch, drawn into a PDF document that is
// handed to the spooler as one job when the printer is destroyed. Fonts are
// resolved through fontconfig ("Courier New" gives its metric-compatible
// monospace face); the text's code page 852 bytes are drawn as their
// Unicode letters (the OEM character set). A printer name that is not an
// installed destination, or an empty name without a default printer,
// cannot be created. A document in which nothing was drawn is not sent.
//
// The document is written through the run's file system into a work file
// of its own ("rob\w32prn<process>.pdf") and removed once it was handed
// over.
#include <memory>
#include <string>

#include "print/win32_printer.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_font_face cairo_font_face_t;

namespace intra {

class File;

inline constexpr int kCairoDotsPerInch = 600;
// A4 at 600 dots per inch.
inline constexpr int kA4WidthUnits = 4961;
inline constexpr int kA4HeightUnits = 7016;
// The printable area's offsets: a quarter of an inch, as laser printers have.
inline constexpr int kCairoPageOffset = 150;

class CairoPrinter final : public Win32Printer {
 public:
  // `document` is the DOS name of the work file; empty: the default one.
  explicit CairoPrinter(std::string name, std::string document = {});
  ~CairoPrinter() override;

  // The destination the job goes to (known after Create()).
  const std::string& destination() const { return destination_; }

 protected:
  std::optional<DeviceCaps> open_device() override;
  bool start_document(std::string_view document_name) override;
  FontMetrics select_font(const PrinterFont& font) override;
  int draw_text(int x, int y, std::string_view text) override;
  void set_pen(int style, int width, int colour) override;
  void next_page() override;
  void draw_bitmap(const BitmapFile& bitmap, int x, int y, int width, int height) override;
  bool end_document(bool keep, std::string& error) override;
  void release_device() override;

 private:
  void close_document();
  // Cairo's writer of the PDF bytes: into the work file.
  static int write_pdf(void* self, const unsigned char* data, unsigned int length);
  void apply_font();

  std::string document_;
  std::string destination_;
  std::string title_;
  bool page_landscape_ = false;
  int pen_width_ = 1;
  std::unique_ptr<File> file_;
  unsigned long long written_ = 0;
  bool write_failed_ = false;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  cairo_font_face_t* face_ = nullptr;
  double font_size_ = 0;    // device units
  double font_stretch_ = 1;  // horizontal scale giving the pitch
  double descent_ = 0;
  int char_width_ = 0;
  bool underline_ = false;
};

// The printer make_win32_printer gives when no test installed another.
std::unique_ptr<Win32Printer> make_cairo_printer(const std::string& name);

}  // namespace intra
