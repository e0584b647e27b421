/*
 * Implements the Win32Printer device hooks on Cairo. open_device chooses the spooler destination
 * and reports an A4 page in 600-dpi units. start_document opens the work file and a PDF surface
 * that streams into it through write_pdf. The drawing calls work in device units scaled to PDF
 * points, and end_document finishes the PDF, hands it to the spooler and deletes the work file.
 * The chosen face and size are kept and reapplied whenever a context exists, so a font selected
 * before start_document still takes effect.
 */
#include "print/cairo_printer.h"

#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "print/bitmap_pixels.h"
#include "print/printer_platform.h"
#include "runtime/cp852.h"
#include "storage/file_system.h"

namespace intra {

namespace {

constexpr double kPointsPerInch = 72.0;
// PDF points per device unit: 72/600 = 0.12, so the A4 width of 4961 units becomes about 595
// points.
constexpr double kDeviceToPdf = kPointsPerInch / kCairoDotsPerInch;
// Windows gives a font of height 0 its default size.
constexpr int kDefaultPoints = 12;
// Cairo stops drawing for good after a font it cannot scale: sizes are
// kept between the default and this (a page is under 12 inches high), and
// a character at least one device unit wide.
constexpr int kLargestPoints = 1000;
// Weights beyond the scale's ends are taken as its ends.
constexpr int kLightestWeight = 1;
constexpr int kHeaviestWeight = 1000;

// The process id gives each running process its own work file.
std::string default_document_name() { return "rob\\w32prn" + std::to_string(::getpid()) + ".pdf"; }

std::string utf8_of_cp852(std::string_view text) {
  std::string utf8;
  // Each byte is mapped to its Unicode code point and appended as UTF-8, the encoding that
  // cairo_show_text takes.
  for (const char c : text) append_utf8(utf8, cp852_to_unicode(static_cast<std::uint8_t>(c)));
  return utf8;
}

// The face fontconfig gives for the font asked for, as a Cairo face; the
// face's family name in `family`.
cairo_font_face_t* matched_face(const PrinterFont& font, std::string& family) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(font.face.c_str()));
  FcPatternAddInteger(pattern, FC_WEIGHT,
                      FcWeightFromOpenType(std::clamp(font.weight, kLightestWeight, kHeaviestWeight)));
  FcPatternAddInteger(pattern, FC_SLANT, font.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The configuration and default substitutions are applied before matching, so that FcFontMatch
  // sees the unset properties filled in.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  // With no match at all, Cairo's toy face of the requested name is used, and a weight above 400
  // counts as bold.
  if (!match) {
    family = font.face;
    return cairo_toy_font_face_create(font.face.c_str(), font.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                                      font.weight > 400 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  }
  FcChar8* name = nullptr;
  family = FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch ? reinterpret_cast<const char*>(name)
                                                                           : font.face;
  // The Cairo face takes its own reference to the pattern, so the match can be released right
  // after.
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(match);
  FcPatternDestroy(match);
  return face;
}

struct Extents {
  double advance = 0;
  double ascent = 0;
  double descent = 0;
};

Extents font_extents(cairo_font_face_t* face, double size, double stretch) {
  cairo_matrix_t font_matrix;
  // The stretch scales only x, so a pitch can be met by widening or narrowing glyphs without
  // changing their height.
  cairo_matrix_init_scale(&font_matrix, size * stretch, size);
  cairo_matrix_t identity;
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // Unhinted, as the PDF draws them.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(face, &font_matrix, &identity, options);
  cairo_font_options_destroy(options);
  Extents extents;
  if (cairo_scaled_font_status(scaled) == CAIRO_STATUS_SUCCESS) {
    cairo_font_extents_t font;
    cairo_scaled_font_extents(scaled, &font);
    cairo_text_extents_t text;
    // The advance of "M" serves as the width of one character. If the scaled font fails, all
    // extents stay 0.
    cairo_scaled_font_text_extents(scaled, "M", &text);
    extents = Extents{text.x_advance, font.ascent, font.descent};
  }
  cairo_scaled_font_destroy(scaled);
  return extents;
}

}  // namespace

std::unique_ptr<Win32Printer> make_cairo_printer(const std::string& name) {
  return std::make_unique<CairoPrinter>(name);
}

CairoPrinter::CairoPrinter(std::string name, std::string document)
    : Win32Printer(std::move(name)), document_(document.empty() ? default_document_name() : std::move(document)) {}

CairoPrinter::~CairoPrinter() {
  // A document still open at this point is closed and its work file deleted, without being
  // submitted.
  if (surface_) {
    close_document();
    file_system().remove(document_);
  }
  if (face_) cairo_font_face_destroy(face_);
}

std::optional<DeviceCaps> CairoPrinter::open_device() {
  PrinterPlatform& platform = printer_platform();
  // An empty printer name means the spooler's default. Either way, the destination must be one the
  // platform recognises.
  destination_ = name().empty() ? platform.default_printer() : name();
  if (destination_.empty() || !platform.is_destination(destination_)) return std::nullopt;
  page_landscape_ = landscape();
  DeviceCaps caps;
  // Landscape swaps the A4 sides, giving a width of 7016 and a height of 4961 units.
  caps.page_width = page_landscape_ ? kA4HeightUnits : kA4WidthUnits;
  caps.page_height = page_landscape_ ? kA4WidthUnits : kA4HeightUnits;
  caps.offset_x = kCairoPageOffset;
  caps.offset_y = kCairoPageOffset;
  caps.resolution_x = kCairoDotsPerInch;
  caps.resolution_y = kCairoDotsPerInch;
  caps.stretches_bitmaps = true;
  return caps;
}

int CairoPrinter::write_pdf(void* self, const unsigned char* data, unsigned int length) {
  auto* printer = static_cast<CairoPrinter*>(self);
  // Bytes go at the running offset written_. A missing file or a short write marks the document as
  // failed, and end_document then reports an error instead of submitting.
  if (!printer->file_ || printer->file_->write_at(printer->written_, data, length) != static_cast<long long>(length)) {
    printer->write_failed_ = true;
    return CAIRO_STATUS_WRITE_ERROR;
  }
  printer->written_ += length;
  return CAIRO_STATUS_SUCCESS;
}

bool CairoPrinter::start_document(std::string_view document_name) {
  FileSystem& fs = file_system();
  const std::size_t slash = document_.find_last_of("\\/");
  // Creates the work file's directory first, taking everything before the last slash or backslash.
  if (slash != std::string::npos) fs.make_directory(document_.substr(0, slash));
  file_ = fs.open(document_, OpenMode::CreateTruncate);
  if (!file_) return false;
  written_ = 0;
  write_failed_ = false;
  title_ = std::string(document_name);
  // Adapts write_pdf to Cairo's write callback type, with `this` passed as the closure.
  auto writer = [](void* self, const unsigned char* data, unsigned int length) {
    return static_cast<cairo_status_t>(write_pdf(self, data, length));
  };
  surface_ =
      cairo_pdf_surface_create_for_stream(writer, this, page_width() * kDeviceToPdf, page_height() * kDeviceToPdf);
  cr_ = cairo_create(surface_);
  // A surface that failed also makes the context fail, so checking cr_ catches both cases.
  if (cairo_status(cr_) != CAIRO_STATUS_SUCCESS) {
    close_document();
    fs.remove(document_);
    return false;
  }
  // After this scale, all drawing takes device units.
  cairo_scale(cr_, kDeviceToPdf, kDeviceToPdf);
  cairo_set_source_rgb(cr_, 0, 0, 0);
  // Reapplies a font that was selected before the document began.
  apply_font();
  return true;
}

FontMetrics CairoPrinter::select_font(const PrinterFont& font) {
  FontMetrics metrics;
  if (face_) cairo_font_face_destroy(face_);
  face_ = matched_face(font, metrics.face);
  const int points = font.points > 0 ? std::min(font.points, kLargestPoints) : kDefaultPoints;
  // Points to device units: 12 points gives 12*600/72 = 100 units.
  font_size_ = static_cast<double>(points) * kCairoDotsPerInch / kPointsPerInch;
  const Extents natural = font_extents(face_, font_size_, 1.0);
  font_stretch_ = 1.0;
  // With a pitch, the width is fixed and the face is stretched to it. If a face's natural advance
  // at 100 units is 60, pitch 12 gives 600/12 = 50 units and a stretch of 50/60, about 0.83.
  if (font.pitch > 0 && natural.advance > 0) {
    // At least 1 unit, so a very high pitch cannot give a zero width.
    char_width_ = std::max(1, resolution_x() / font.pitch);
    font_stretch_ = char_width_ / natural.advance;
  } else {
    // Without a pitch, the natural advance rounded is used, which is 0 if the extents failed.
    char_width_ = static_cast<int>(std::lround(natural.advance));
  }
  descent_ = natural.descent;
  underline_ = font.underline;
  metrics.char_width = char_width_;
  metrics.char_height = static_cast<int>(std::lround(natural.ascent + natural.descent));
  apply_font();
  return metrics;
}

void CairoPrinter::apply_font() {
  if (!cr_ || !face_) return;
  cairo_set_font_face(cr_, face_);
  cairo_matrix_t matrix;
  cairo_matrix_init_scale(&matrix, font_size_ * font_stretch_, font_size_);
  cairo_set_font_matrix(cr_, &matrix);
}

int CairoPrinter::draw_text(int x, int y, std::string_view text) {
  // The width comes from char_width_ and the text length, not from Cairo, and it is returned even
  // before a context exists.
  const int width = width_of(char_width_, text.size());
  if (!cr_) return width;
  // y is taken as the bottom of the character cell, so the baseline sits descent_ above it.
  const double baseline = y - descent_;
  cairo_move_to(cr_, x, baseline);
  cairo_show_text(cr_, utf8_of_cp852(text).c_str());
  if (underline_) {
    // The underline is a sixteenth of the font size thick, at least one unit, and lies a third of
    // the descent below the baseline. At a font size of 100 units it is 6.25 units thick.
    const double thickness = std::max(1.0, font_size_ / 16);
    cairo_rectangle(cr_, x, baseline + descent_ / 3, width, thickness);
    cairo_fill(cr_);
  }
  return width;
}

// Only the pen width is kept, at least 1; style and colour are ignored.
void CairoPrinter::set_pen(int /*style*/, int width, int /*colour*/) { pen_width_ = std::max(1, width); }

void CairoPrinter::next_page() {
  if (cr_) cairo_show_page(cr_);
}

void CairoPrinter::draw_bitmap(const BitmapFile& bitmap, int x, int y, int width, int height) {
  if (!cr_ || width <= 0 || height <= 0) return;
  // A bitmap that does not decode is skipped without drawing.
  const std::optional<BitmapPixels> pixels = decode_bitmap(bitmap.bytes());
  if (!pixels) return;
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels->width, pixels->height);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(image);
    return;
  }
  // The surface is flushed before its memory is written directly and marked dirty after, as Cairo
  // requires for direct pixel access.
  cairo_surface_flush(image);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int row = 0; row < pixels->height; ++row) {
    // Rows are copied one by one because Cairo's stride may exceed width*4. Every decoded alpha is
    // 0xFF, so the values are also valid in Cairo's premultiplied format.
    auto* target = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(row) * stride);
    std::copy_n(pixels->argb.begin() + static_cast<std::ptrdiff_t>(row) * pixels->width, pixels->width, target);
  }
  cairo_surface_mark_dirty(image);
  // Save and restore keep the translation and the scale from affecting later drawing.
  cairo_save(cr_);
  cairo_translate(cr_, x, y);
  // Fits the image to the target rectangle: a 100x50 bitmap drawn into 600x300 units is scaled by
  // 6 both ways.
  cairo_scale(cr_, static_cast<double>(width) / pixels->width, static_cast<double>(height) / pixels->height);
  cairo_set_source_surface(cr_, image, 0, 0);
  cairo_paint(cr_);
  cairo_restore(cr_);
  cairo_surface_destroy(image);
}

void CairoPrinter::close_document() {
  // The context goes before the surface is finished. Finishing flushes the last PDF bytes through
  // write_pdf, so file_ is reset only after it.
  if (cr_) cairo_destroy(cr_);
  cr_ = nullptr;
  if (surface_) {
    cairo_surface_finish(surface_);
    cairo_surface_destroy(surface_);
  }
  surface_ = nullptr;
  file_.reset();
}

bool CairoPrinter::end_document(bool keep, std::string& error) {
  // Closing first puts every PDF byte in the work file before it is submitted.
  close_document();
  bool sent = true;
  if (keep) {
    if (write_failed_) {
      error = "cannot write " + document_;
      sent = false;
    } else {
      // The spooler gets the resolved host path of the work file.
      sent = printer_platform().submit_pdf(destination_, title_, file_system().resolve(document_).string(), error);
    }
  }
  // The work file is removed whether the job was sent, refused or not kept.
  file_system().remove(document_);
  return sent;
}

void CairoPrinter::release_device() {}

}  // namespace intra
