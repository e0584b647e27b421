#include "intrastat/line_source.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "intrastat/batch_handoff.h"
#include "intrastat/collect.h"
#include "intrastat/fixed_key_index.h"
#include "runtime/run_settings.h"
#include "storage/table.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

constexpr int kStockArea = 2;
constexpr int kContractorAreas[] = {3, 103, 104, 203};  // KTO O, D, P, F

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

std::string fit(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// Field positions of one table, 0 where the table lacks the field.
struct Fields {
  explicit Fields(WorkArea* table) : area(table != nullptr && table->used() ? table : nullptr) {}
  int pos(std::string_view name) const { return area != nullptr ? area->field_pos(name) : 0; }
  // A field's bytes (what its value holds), read without a value in
  // between; empty when the table lacks the field. A record that cannot be
  // read goes to the error handler through the ordinary read.
  std::string_view bytes(int position) const {
    if (position <= 0) return {};
    std::string_view out;
    if (!area->table().raw(position - 1, out)) {
      area->get(position);
      return {};
    }
    return out;
  }
  std::string text(int position) const { return std::string(bytes(position)); }
  // Every record of the table, deleted ones included (0 without a table).
  std::size_t records() const { return area != nullptr ? area->lastrec() : 0; }
  double number(int position) const { return position > 0 ? area->get(position).number() : 0.0; }
  WorkArea* area;
};

// Every record of the table in `fields`, in record order (deleted records
// hidden), read in blocks: the master data of the run, read once. The
// table's order is given back afterwards.
template <class Visit>
void scan(Fields& fields, Visit visit) {
  if (fields.area == nullptr) return;
  WorkArea& table = *fields.area;
  const int order = table.set_order(0);
  Table& file = table.table();
  const bool block_reads = file.block_reads();
  file.set_block_reads(true);
  for (table.go_top(); !table.eof(); table.skip()) visit();
  file.set_block_reads(block_reads);
  table.set_order(order);
}

// Where a field lies in a record's bytes (width 0: the table lacks it),
// taken from the table once, so that a record's bytes can be read
// without the engine (on another thread).
struct FieldSpan {
  std::size_t offset = 0, width = 0;
};
FieldSpan span_of(const Fields& table, std::string_view name) {
  const int position = table.pos(name);
  if (position <= 0) return {};
  const FieldDescriptor& f = table.area->table().fields()[static_cast<std::size_t>(position - 1)];
  return {static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)};
}
// A field of a record's bytes; blank when the table lacks it or the
// record could not be read (empty).
std::string_view field_of(std::string_view record, FieldSpan at) {
  if (at.width == 0 || at.offset + at.width > record.size()) return {};
  return record.substr(at.offset, at.width);
}

// Records' bytes on their way from a scan to the worker.
struct RecordBatch {
  std::string bytes;  // whole records, deleted ones included
};

// scan() with the records' bytes handed to `take` on a second thread, in
// record order: the reading (the engine's work) and what is made of the
// records overlap. The records are read straight from the file many at a
// time, deleted ones passed over; when such a read fails, the rest of
// the table goes record by record through the ordinary reads, so that the
// failure reaches the error handler as in scan() (a record that cannot be
// read is not handed on). A failure of `take` ends the scan and is thrown
// again here.
template <class Take>
void scan_beside(Fields& fields, Take take) {
  if (fields.area == nullptr) return;
  constexpr std::uint32_t kBatchBytes = 256 * 1024;
  Table& table = fields.area->table();
  const std::size_t length = static_cast<std::size_t>(table.record_length());
  const std::uint32_t per_batch = static_cast<std::uint32_t>(std::max<std::size_t>(kBatchBytes / length, 1));
  BatchHandoff<RecordBatch> handoff(8);
  HandoffConsumer<RecordBatch> worker(handoff, [&] {
    while (RecordBatch* batch = handoff.next_full()) {
      for (std::size_t at = 0; at + length <= batch->bytes.size(); at += length) {
        if (!is_deleted_flag(batch->bytes[at])) take(std::string_view(batch->bytes).substr(at, length));
      }
      handoff.give_back(batch);
    }
  });
  const std::uint32_t count = table.record_count();
  std::uint32_t next = 1;
  while (next <= count) {
    RecordBatch* batch = handoff.next_free();
    if (batch == nullptr) break;  // the worker failed
    if (!table.read_records(next, std::min(per_batch, count - next + 1), batch->bytes) || batch->bytes.empty()) {
      handoff.give_back(batch);
      break;
    }
    next += static_cast<std::uint32_t>(batch->bytes.size() / length);
    handoff.pass(batch);
  }
  if (next <= count && !handoff.stopped()) {
    // The rest record by record, failures through the error handler.
    WorkArea& area = *fields.area;
    const int order = area.set_order(0);
    for (area.go_to(next); !area.eof(); area.skip()) {
      RecordBatch* batch = handoff.next_free();
      if (batch == nullptr) break;
      std::string_view record;
      if (!table.record_bytes(record) || record.size() != length) {
        area.get(1);
        handoff.give_back(batch);
        continue;
      }
      batch->bytes.assign(record);
      handoff.pass(batch);
    }
    area.set_order(order);
  }
  worker.finish();
}

struct Partner {
  bool found = false;
  std::string country = "  ";
  std::string direction = "   ";
  std::string tax_number;  // REGON
  // What the lines of this contractor declare of it, made by its first line.
  mutable std::optional<DeclaredPartner> declared;
};

// A key of the fields at `positions` of the current record, into `out`.
void key_of(const Fields& fields, std::initializer_list<int> positions, std::string& out) {
  out.clear();
  for (const int position : positions) out.append(fields.bytes(position));
}

// The width of the key of the fields at `positions` (0 where a field is missing).
std::size_t key_width(const Fields& fields, std::initializer_list<int> positions) {
  std::size_t width = 0;
  for (const int position : positions) {
    if (position > 0) width += static_cast<std::size_t>(fields.area->table().fields()[static_cast<std::size_t>(position - 1)].width);
  }
  return width;
}

// A contractor register, its records remembered by code.
struct Contractors : Fields {
  explicit Contractors(int number)
      : Fields(&intra::area(number)), odb(pos("ODB")), nip_kraj(pos("NIP_KRAJ")), regon(pos("REGON")),
        kier(pos("KIER")), codes(area != nullptr ? key_width(*this, {odb}) : 0, records()) {}

  // The register is searched by code on its index: the first record of a
  // code is the one found.
  void load() {
    if (scanned) return;
    scanned = true;
    std::string key;
    scan(*this, [&] {
      key_of(*this, {odb}, key);
      bool added = false;
      codes.insert(key, added);
      if (!added) return;
      Partner& partner = remembered.emplace_back();
      partner.found = true;
      const std::string prefix = text(nip_kraj);
      if (!blank(prefix)) partner.country = fit(prefix, 2);
      partner.direction = fit(text(kier), 3);
      partner.tax_number = text(regon);
    });
  }

  const Partner& find(const std::string& code) {
    if (last != nullptr && code == last_code) return *last;
    load();
    const std::size_t at = codes.find(code);
    last_code = code;
    last = at != FixedKeyIndex::npos ? &remembered[at] : &nobody;
    return *last;
  }

  int odb, nip_kraj, regon, kier;
  bool scanned = false;
  Partner nobody;
  std::string last_code;
  const Partner* last = nullptr;
  FixedKeyIndex codes;
  std::vector<Partner> remembered;  // by the code's number in `codes`
};

struct Stock : Fields {
  Stock()
      : Fields(&intra::area(kStockArea)), mag(pos("MAG")), indeks(pos("INDEKS")), atest(pos("ATEST")),
        producent(pos("PRODUCENT")), products(area != nullptr ? key_width(*this, {mag, indeks}) : 0, records()) {
    const int op = pos("OP"), waga = pos("WAGA"), flag = pos("WAGA_OPA");
    if (op > 0 && waga > 0 && flag > 0) weights = {op, waga, flag};
  }

  // The stock is searched by store and product ("mag+indeks").
  void load() {
    if (scanned) return;
    scanned = true;
    std::string key;
    scan(*this, [&] {
      key_of(*this, {mag, indeks}, key);
      bool added = false;
      products.insert(key, added);
      if (added) remember(remembered.emplace_back());
    });
  }

  // `key`: MAG + INDEKS at their widths in the lines; `hash`: its hash_of.
  const ProductData& find(std::string_view key, std::uint32_t hash) {
    load();
    const std::size_t at = products.find(key, hash);
    return at != FixedKeyIndex::npos ? remembered[at] : unknown;
  }

  // Asks the processor for the products of many lines before they are
  // needed: first the slots of their keys' hashes, then what those hold.
  // The texts a line copies lie apart from the product: asked for last.
  void ask_ahead(const std::vector<std::uint32_t>& hashes) {
    for (const std::uint32_t hash : hashes) products.prefetch_slot(hash);
    likely.clear();
    for (const std::uint32_t hash : hashes) {
      const std::size_t at = products.likely_number(hash);
      if (at == FixedKeyIndex::npos) continue;
      __builtin_prefetch(&remembered[at]);
      likely.push_back(at);
    }
    for (const std::size_t at : likely) {
      __builtin_prefetch(remembered[at].commodity_code.data());
      __builtin_prefetch(remembered[at].producer.data());
    }
  }

  void remember(ProductData& product) const {
    product.found = true;
    product.commodity_code = text(atest);
    product.producer = text(producent);
    if (!blank(product.producer)) product.origin = product.producer.substr(0, 2);
    if (weights.op > 0) {
      product.package_size = number(weights.op);
      product.weight = number(weights.waga);
      product.weight_flag = text(weights.flag);
      if (product.weight_flag.empty()) product.weight_flag = " ";
    }
  }

  int mag, indeks, atest, producent;
  bool scanned = false;
  ProductData unknown;
  struct { int op = 0, waga = 0, flag = 0; } weights;
  FixedKeyIndex products;
  std::vector<ProductData> remembered;  // by the key's number in `products`
  std::vector<std::size_t> likely;      // ask_ahead's products found
};

struct Document {
  bool found = false;
  bool converted = false;
  std::string currency;  // WALUTA; empty when the table has no WALUTA or KURS
  std::int64_t rate_millionths = 1'000'000;
};

// A numeric field's text as a whole number of its smallest unit
// (`decimals` digits after the point), read exactly as the field's digits
// say; what a field's number reads stops at any other character, so
// asterisks and blanks read as 0.
std::int64_t scaled_text(std::string_view text, int decimals) {
  std::size_t at = text.find_first_not_of(' ');
  if (at == std::string_view::npos) return 0;
  bool negative = false;
  if (text[at] == '-' || text[at] == '+') negative = text[at++] == '-';
  std::int64_t units = 0;
  int fraction = -1;  // digits after the point so far; -1 before the point
  constexpr std::int64_t kLimit = 900'000'000'000'000'000;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '.' && fraction < 0) {
      fraction = 0;
      continue;
    }
    if (c < '0' || c > '9' || fraction >= decimals) break;
    if (units < kLimit) units = units * 10 + (c - '0');
    if (fraction >= 0) ++fraction;
  }
  for (int i = fraction < 0 ? 0 : fraction; i < decimals; ++i) units = units < kLimit ? units * 10 : units;
  return negative ? -units : units;
}

// The field's decimals, at most `most` (a figure keeps no more).
int decimals_of(const Fields& fields, int position, int most) {
  if (position <= 0) return 0;
  return std::min(most, fields.area->table().fields()[static_cast<std::size_t>(position - 1)].decimals);
}

std::int64_t power_of_ten(int digits) {
  std::int64_t p = 1;
  for (int i = 0; i < digits; ++i) p *= 10;
  return p;
}

struct Headers : Fields {
  explicit Headers(WorkArea& table)
      : Fields(&table), rd(span_of(*this, "RD")), nrd(span_of(*this, "NRD")), s_z(span_of(*this, "S_Z")),
        waluta(span_of(*this, "WALUTA")), kurs(span_of(*this, "KURS")),
        kurs_decimals(decimals_of(*this, pos("KURS"), 6)), documents(rd.width + nrd.width, records()) {}

  // A sale in a foreign currency is converted at the header's rate;
  // purchases, the national currency and a missing header or rate are not.
  // The headers are searched by kind and number on their first index
  // ("rd+nrd+STR(RECNO(),6)"): of equal documents the first record.
  void load() {
    if (scanned) return;
    scanned = true;
    remembered.reserve(records());
    // The records go in a few dozen at a time: their keys' slots are asked
    // for first, so that the table's misses overlap (it is large).
    constexpr std::size_t kAhead = 64;
    std::string keys, key;
    std::vector<std::uint32_t> hashes;
    std::vector<Document> pending;
    const auto insert_pending = [&] {
      for (std::size_t i = 0; i < hashes.size(); ++i) {
        bool added = false;
        documents.insert(std::string_view(keys).substr(i * documents.width(), documents.width()), hashes[i], added);
        if (added) remembered.push_back(std::move(pending[i]));
      }
      keys.clear();
      hashes.clear();
      pending.clear();
    };
    // The records are read here and remembered on a second thread.
    scan_beside(*this, [&](std::string_view record) {
      key.assign(field_of(record, rd));
      key.append(field_of(record, nrd));
      if (key.size() != documents.width()) return;  // not a key of this table's width: never found
      keys += key;
      hashes.push_back(FixedKeyIndex::hash_of(key));
      documents.prefetch_slot(hashes.back());
      remember(pending.emplace_back(), record);
      if (hashes.size() == kAhead) insert_pending();
    });
    insert_pending();
  }

  // `key`: RD + NRD at their widths in the lines.
  const Document& find(std::string_view key) {
    load();
    // The lines of a document come one after another: one search for them all.
    if (last != nullptr && key == last_key) return *last;
    const std::size_t at = documents.find(key);
    last_key = key;
    last = at != FixedKeyIndex::npos ? &remembered[at] : &missing;
    return *last;
  }

  // Asks the processor for the documents of many lines before they are
  // needed (see Stock::ask_ahead).
  void ask_ahead(const std::vector<std::uint32_t>& hashes) const {
    for (const std::uint32_t hash : hashes) documents.prefetch_slot(hash);
    for (const std::uint32_t hash : hashes) {
      const std::size_t at = documents.likely_number(hash);
      if (at != FixedKeyIndex::npos) __builtin_prefetch(&remembered[at]);
    }
  }

  void remember(Document& document, std::string_view record) const {
    document.found = true;
    if (waluta.width == 0 || kurs.width == 0) return;
    std::string_view side = field_of(record, s_z);
    while (!side.empty() && side.back() == ' ') side.remove_suffix(1);
    const std::string_view currency = field_of(record, waluta);
    document.currency = currency;
    const std::int64_t rate = scaled_text(field_of(record, kurs), kurs_decimals) * power_of_ten(6 - kurs_decimals);
    if (side == "S" && !blank(currency) && rate != 0 && !currency.starts_with("PL")) {
      document.converted = true;
      document.rate_millionths = rate;
    }
  }

  FieldSpan rd, nrd, s_z, waluta, kurs;
  int kurs_decimals;
  bool scanned = false;
  Document missing;
  std::string last_key;
  const Document* last = nullptr;
  FixedKeyIndex documents;
  std::vector<Document> remembered;  // by the key's number in `documents`
};

// The document lines' layout: where each field the declaration reads lies
// in a record's bytes. Taken from the table before the walk, so that the
// worker reads the walked records' bytes without asking the engine.
struct LineLayout {
  explicit LineLayout(const Fields& table)
      : s_z(span_of(table, "S_Z")), rd(span_of(table, "RD")), nrd(span_of(table, "NRD")),
        data(span_of(table, "DATA")), kto(span_of(table, "KTO")), odb(span_of(table, "ODB")),
        mag(span_of(table, "MAG")), indeks(span_of(table, "INDEKS")), nazwa(span_of(table, "NAZWA")),
        ilosc(span_of(table, "ILOSC")), wartosc(span_of(table, "WARTOSC")),
        ilosc_decimals(decimals_of(table, table.pos("ILOSC"), 3)),
        wartosc_decimals(decimals_of(table, table.pos("WARTOSC"), 2)) {}

  // The fields the filters look at, of a record's bytes (empty: the record
  // could not be read, and its fields are blank).
  void read_wanted(DocumentLine& line, std::string_view record, std::uint32_t recno) const {
    line.record = recno;
    line.side = field_of(record, s_z);
    line.document_kind = field_of(record, rd);
    line.contractor_kind = field_of(record, kto);
    line.mag = field_of(record, mag);
    line.mag.resize(1, ' ');
    line.indeks = field_of(record, indeks);
    line.indeks.resize(8, ' ');
    line.quantity_thousandths = scaled_text(field_of(record, ilosc), ilosc_decimals) * power_of_ten(3 - ilosc_decimals);
    line.value_hundredths =
        scaled_text(field_of(record, wartosc), wartosc_decimals) * power_of_ten(2 - wartosc_decimals);
  }
  // The rest of an accepted line (after read_wanted, of the same record).
  void read_rest(DocumentLine& line, std::string_view record) const {
    line.document_number = field_of(record, nrd);
    line.date = field_of(record, data);
    line.contractor_code = field_of(record, odb);
    line.name = field_of(record, nazwa);
  }

  FieldSpan s_z, rd, nrd, data, kto, odb, mag, indeks, nazwa, ilosc, wartosc;
  int ilosc_decimals, wartosc_decimals;
};

// Walked records on their way from the walk to the worker: their numbers,
// in the walk's order; the worker reads them, makes their lines, keeps the
// wanted ones and completes them.
struct LineBatch {
  static constexpr std::size_t kRecords = 512;
  std::uint32_t numbers[kRecords];  // the records, in the walk's order
  std::size_t count = 0;
  std::string bytes;                // their bytes, one record length each, side by side
  bool read[kRecords];              // false: the record could not be read (blank fields)
  std::string block;                // one read of neighbouring records
  std::vector<DocumentLine> lines = std::vector<DocumentLine>(kRecords);  // the wanted ones, at the front
  bool made = false;                // the lines are made (by the walk, while the worker falls behind)
  std::size_t wanted = 0;           // ... and this many are wanted
  std::vector<std::uint32_t> unread;  // records whose read failed, for the walk to report
};
constexpr std::size_t kBatchesInFlight = 8;

class Reader {
 public:
  Reader(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header)
      : lines_(&lines), layout_(lines_), headers_(headers), header_(header),
        contractors_{Contractors(kContractorAreas[0]), Contractors(kContractorAreas[1]),
                     Contractors(kContractorAreas[2]), Contractors(kContractorAreas[3])} {}

  void run(const LineBatchSink& sink) {
    if (lines_.area == nullptr) return;
    hide_deleted_ = run_settings().deleted_hidden;
    // The master data first: read while no index read lock is kept, so
    // no other station's writer waits for these reads.
    for (Contractors& register_ : contractors_) register_.load();
    headers_.load();
    stock_.load();

    // Two threads share the pass: this one walks the lines table's index
    // (all the engine's work, its locks and its questions stay here) and
    // hands the record numbers on in batches; the worker reads the
    // records, makes their lines, keeps the wanted ones, completes them
    // from the remembered master data and gives them to `sink`, in the
    // walk's order.
    BatchHandoff<LineBatch> handoff(kBatchesInFlight);
    HandoffConsumer<LineBatch> worker(handoff, [&] {
      std::vector<const DocumentLine*> accepted;
      std::vector<std::uint32_t> product_hashes, document_hashes;
      while (LineBatch* batch = handoff.next_full()) {
        accepted.clear();
        product_hashes.clear();
        document_hashes.clear();
        const std::size_t wanted = batch->made ? batch->wanted : make_lines(*batch);
        // Only this thread adds to them; the walk reads them once it has joined.
        unread_.insert(unread_.end(), batch->unread.begin(), batch->unread.end());
        for (std::size_t i = 0; i < wanted; ++i) {
          const DocumentLine& line = batch->lines[i];
          product_hashes.push_back(FixedKeyIndex::hash_of(line.mag + line.indeks));
          if (i == 0 || line.document_number != batch->lines[i - 1].document_number ||
              line.document_kind != batch->lines[i - 1].document_kind)
            document_hashes.push_back(FixedKeyIndex::hash_of(line.document_kind + line.document_number));
        }
        stock_.ask_ahead(product_hashes);
        headers_.ask_ahead(document_hashes);
        for (std::size_t i = 0; i < wanted; ++i) {
          DocumentLine& line = batch->lines[i];
          if (complete(line, product_hashes[i])) accepted.push_back(&line);
        }
        if (!accepted.empty()) sink(accepted);
        handoff.give_back(batch);
      }
    });

    // The walk only steps through the index: deleted records are shown to
    // it (the setting comes back however the walk ends), and the records
    // are read where their lines are made (make_lines).
    struct DeletedShown {
      bool before = run_settings().deleted_hidden;
      DeletedShown() { run_settings().deleted_hidden = false; }
      ~DeletedShown() { run_settings().deleted_hidden = before; }
    } deleted_shown;
    LineBatch* batch = handoff.next_free();
    if (batch != nullptr) batch->count = 0;
    for (lines_.area->go_top(); batch != nullptr && !lines_.area->eof(); lines_.area->skip()) {
      batch->numbers[batch->count] = lines_.area->recno();
      if (++batch->count == LineBatch::kRecords) {
        hand_on(handoff, *batch);
        batch = handoff.next_free();
        if (batch != nullptr) batch->count = 0;
      }
    }
    if (batch != nullptr && batch->count > 0) hand_on(handoff, *batch);
    worker.finish();
    // A record that could not be read counted as blank (as when a read of
    // it fails in a walk); the failure goes to the error handler through
    // the ordinary read.
    for (const std::uint32_t recno : unread_) {
      lines_.area->go_to(recno);
      lines_.area->get(1);
    }
  }

 private:
  // Passes a filled batch to the worker. While the worker falls behind
  // (half the batches wait for it: a run of wanted lines, which it
  // completes and adds up) the walk makes the batch's lines itself, which
  // it otherwise leaves to the worker (runs of lines the filters reject).
  void hand_on(BatchHandoff<LineBatch>& handoff, LineBatch& batch) const {
    batch.made = handoff.queued() >= kBatchesInFlight / 2;
    if (batch.made) batch.wanted = make_lines(batch);
    handoff.pass(&batch);
  }

  // Reads a batch's records, makes their lines and keeps the wanted ones at
  // the front of its lines, in the walk's order; gives how many. Either
  // thread may do it (Table::read_raw). Neighbouring records are read
  // together: a read reaches over the batch's next records as long as each
  // lies within 4 KB after the one before, up to 64 KB.
  std::size_t make_lines(LineBatch& batch) const {
    const Table& table = lines_.area->table();
    const std::size_t length = static_cast<std::size_t>(table.record_length());
    const std::uint32_t near = static_cast<std::uint32_t>(std::max<std::size_t>(4096 / length, 1));
    const std::uint32_t most = static_cast<std::uint32_t>(std::max<std::size_t>(65536 / length, 1));
    batch.bytes.resize(batch.count * length);
    batch.unread.clear();
    for (std::size_t i = 0; i < batch.count;) {
      const std::uint32_t first = batch.numbers[i];
      std::uint32_t last = first;
      std::size_t j = i + 1;
      while (j < batch.count && batch.numbers[j] > last && batch.numbers[j] - last <= near &&
             batch.numbers[j] - first < most)
        last = batch.numbers[j++];
      const std::uint32_t span = last - first + 1;
      batch.block.resize(static_cast<std::size_t>(span) * length);
      const long long got = table.read_raw(first, span, batch.block.data());
      const std::size_t records = got > 0 ? static_cast<std::size_t>(got) / length : 0;
      for (std::size_t k = i; k < j; ++k) {
        const std::size_t at = batch.numbers[k] - first;
        char* into = batch.bytes.data() + k * length;
        if (at < records) {
          std::memcpy(into, batch.block.data() + at * length, length);
          batch.read[k] = true;
        } else {
          // The read failed or ended early: this record is read by itself,
          // so that only a record that cannot be read is lost.
          batch.read[k] = span > 1 && table.read_raw(batch.numbers[k], 1, into) == static_cast<long long>(length);
          if (!batch.read[k]) batch.unread.push_back(batch.numbers[k]);
        }
      }
      i = j;
    }
    std::size_t wanted = 0;
    for (std::size_t i = 0; i < batch.count; ++i) {
      const std::string_view record =
          batch.read[i] ? std::string_view(batch.bytes).substr(i * length, length) : std::string_view();
      if (hide_deleted_ && !record.empty() && is_deleted_flag(record[0])) continue;
      DocumentLine& line = batch.lines[wanted];
      layout_.read_wanted(line, record, batch.numbers[i]);
      if (!line_wanted(line, header_)) continue;
      layout_.read_rest(line, record);
      ++wanted;
    }
    return wanted;
  }

  // The contractor, the header and the product of a wanted line (the hash
  // of its MAG + INDEKS given); false when the direction filter rejects
  // the contractor.
  bool complete(DocumentLine& line, std::uint32_t product_hash) {
    Contractors& register_ = contractors_[std::string_view("ODPF").find(line.contractor_kind[0])];
    const Partner& partner = register_.find(line.contractor_code);
    line.contractor_found = partner.found;
    line.partner_country = partner.country;
    line.contractor_direction = partner.direction;
    line.contractor_tax_number = partner.tax_number;
    if (!partner_accepted(line, register_.kier > 0, header_)) return false;

    const Document& document = headers_.find(line.document_kind + line.document_number);
    line.header_found = document.found;
    line.currency = document.currency;
    line.converted = document.converted;
    line.rate_millionths = document.rate_millionths;

    line.product = stock_.find(line.mag + line.indeks, product_hash);
    if (header_.rules == DeclarationRules::From2022) {
      if (!partner.declared) partner.declared = declared_partner(line, header_);
      declare_countries(line, header_, *partner.declared);
    } else {
      declare_countries(line, header_);
    }
    return true;
  }

  Fields lines_;
  LineLayout layout_;
  bool hide_deleted_ = true;               // the walk's setting: deleted lines count for nothing
  std::vector<std::uint32_t> unread_;      // records the worker could not read
  Headers headers_;
  const DeclarationHeader& header_;
  Contractors contractors_[4];
  Stock stock_;
};

}  // namespace

void read_document_line_batches(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header,
                                const LineBatchSink& sink) {
  Reader(lines, headers, header).run(sink);
}

void read_document_lines(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header, const LineSink& sink) {
  read_document_line_batches(lines, headers, header, [&](std::span<const DocumentLine* const> accepted) {
    for (const DocumentLine* line : accepted) sink(*line);
  });
}

}  // namespace intra
