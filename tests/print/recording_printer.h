#pragma once
// A Windows printer for the renderer's tests: the device side records what
// it is asked to draw (text with its page, position and font; bitmaps; new
// pages; the document's end) instead of drawing it. The record outlives the
// printer, which W32TYPEFILE destroys at its end. InstalledRecordingPrinter
// makes W32TYPEFILE create it for the life of the object.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/win32_printer.h"

namespace intra::testing {

struct PrinterRecord {
  struct Text {
    int page = 0;  // from 1
    int x = 0;
    int y = 0;
    PrinterFont font;
    std::string text;
  };
  struct Bitmap {
    int page = 0;
    int x = 0, y = 0, width = 0, height = 0;
    std::size_t bytes = 0;
  };

  // The device's answers.
  bool creates = true;
  bool starts = true;
  DeviceCaps caps{4961, 7016, 150, 150, 600, 600, true};

  // What happened.
  std::vector<std::string> created_for;  // the printer names asked for
  bool created = false;
  bool started = false;
  std::string document_name;
  int pages = 0;  // pages started
  std::vector<Text> texts;
  std::vector<Bitmap> bitmaps;
  std::optional<bool> ended_keeping;  // set when the document ended
  bool released = false;
  bool landscape_at_end = false;

  // The text drawn on `page`, one string per vertical position from the
  // top, each from the stretches at that position in the order drawn.
  std::vector<std::string> page_lines(int page) const {
    std::map<int, std::string> lines;
    for (const Text& each : texts)
      if (each.page == page) lines[each.y] += each.text;
    std::vector<std::string> result;
    for (const auto& [y, line] : lines) result.push_back(line);
    return result;
  }
  // The first stretch drawn that contains `text`.
  const Text* find(const std::string& text) const {
    for (const Text& each : texts)
      if (each.text.find(text) != std::string::npos) return &each;
    return nullptr;
  }
};

class RecordingPrinter final : public Win32Printer {
 public:
  RecordingPrinter(std::string name, std::shared_ptr<PrinterRecord> record)
      : Win32Printer(std::move(name)), record_(std::move(record)) {}
  ~RecordingPrinter() override { record_->landscape_at_end = landscape(); }

 protected:
  std::optional<DeviceCaps> open_device() override {
    record_->created_for.push_back(name());
    if (!record_->creates) return std::nullopt;
    record_->created = true;
    return record_->caps;
  }
  bool start_document(std::string_view document_name) override {
    if (!record_->starts) return false;
    record_->started = true;
    record_->document_name = std::string(document_name);
    record_->pages = 1;
    return true;
  }
  // Courier-like metrics: the pitch's width (six tenths of the height
  // without one), and a height of 1.133 times the point size.
  FontMetrics select_font(const PrinterFont& font) override {
    font_ = font;
    const int size = font.points * 600 / 72;
    FontMetrics metrics;
    metrics.char_width = font.pitch > 0 ? 600 / font.pitch : size * 6 / 10;
    metrics.char_height = size * 1133 / 1000;
    metrics.face = font.face;
    return metrics;
  }
  int draw_text(int x, int y, std::string_view text) override {
    record_->texts.push_back(PrinterRecord::Text{record_->pages, x, y, font_, std::string(text)});
    return width_of(char_width(), text.size());
  }
  void set_pen(int, int, int) override {}
  void next_page() override { ++record_->pages; }
  void draw_bitmap(const BitmapFile& bitmap, int x, int y, int width, int height) override {
    record_->bitmaps.push_back(PrinterRecord::Bitmap{record_->pages, x, y, width, height, bitmap.bytes().size()});
  }
  bool end_document(bool keep, std::string&) override {
    record_->ended_keeping = keep;
    return true;
  }
  void release_device() override { record_->released = true; }

 private:
  std::shared_ptr<PrinterRecord> record_;
  PrinterFont font_;
};

struct InstalledRecordingPrinter {
  std::shared_ptr<PrinterRecord> record = std::make_shared<PrinterRecord>();
  InstalledRecordingPrinter() {
    set_win32_printer_maker([record = record](const std::string& name) {
      return std::make_unique<RecordingPrinter>(name, record);
    });
  }
  ~InstalledRecordingPrinter() { set_win32_printer_maker(nullptr); }
  InstalledRecordingPrinter(const InstalledRecordingPrinter&) = delete;
  InstalledRecordingPrinter& operator=(const InstalledRecordingPrinter&) = delete;
  PrinterRecord* operator->() { return record.get(); }
};

}  // namespace intra::testing
