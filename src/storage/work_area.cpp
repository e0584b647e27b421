/*
 * Implements a work area's operations: each is guarded by in_use, and each engine call goes
 * through engine(), which turns a failed TableError into a RunError for retry_until_done. Every
 * pointer movement goes through position(). It applies the run's deleted-records setting to the
 * cursor, runs the move, and then has follow_relations() reposition each related child area. The
 * table, index list, cursor and record context are created together in open and released together
 * in close. The cursor is built over both the table and the index list, so it is reset before
 * them.
 */
#include "storage/work_area.h"

#include <algorithm>

#include "runtime/ascii_case.h"
#include "runtime/run_settings.h"
#include "storage/area_errors.h"

namespace intra {

WorkArea::WorkArea(WorkAreas& owner, int number) : owner_(owner), number_(number) {}

WorkArea::~WorkArea() {
  // The run is ending (or a test's areas go away): nothing may be lost, but
  // nobody is left to ask about a failure.
  if (!used()) return;
  table_->flush_record();
  // The pending record was written while the indexes were still open; the cursor goes before the
  // index list and table it was built over, and no result is checked.
  cursor_.reset();
  indexes_.reset();
  table_->close();
}

// Unlike used(), an unused area is reported here; the handler's answer is not consulted, so the
// caller still gets false.
bool WorkArea::in_use() const {
  if (used()) return true;
  // Area 0 is what a missing alias finds: that error has been reported.
  if (number_ != 0) report_area_error(area_not_in_use(number_));
  return false;
}

// An empty TableError (one for which !e holds) counts as success; any other is converted and
// handed to retry_until_done, whose result this gives.
bool WorkArea::engine(const std::function<TableError()>& step) {
  return retry_until_done([&](RunError& error) {
    const TableError e = step();
    if (!e) return true;
    error = e.to_run_error();
    return false;
  });
}

// --- open and close

bool WorkArea::open(FileSystem& fs, std::string_view file, std::string_view alias, bool shared, TableError& error) {
  // An area already in use is closed first; when that close reports a failure, the new table is
  // not opened.
  if (used() && !close()) {
    error = table_ ? table_->error() : TableError();
    return false;
  }
  // On failure Table::open gives null with its reason in error, and the area stays unused.
  std::unique_ptr<Table> table = Table::open(fs, file, OpenOptions{shared, false}, error);
  if (!table) return false;
  table_ = std::move(table);
  // Kept in upper case so WorkAreas::number_of, which upper-cases the name it looks for, matches
  // an alias given in any case.
  alias_ = upper_ascii(alias);
  // The index list comes before the cursor, which is built over both; the record context compiles
  // key texts against the table's fields under this alias.
  indexes_ = std::make_unique<IndexList>(*table_, alias_);
  cursor_ = std::make_unique<TableCursor>(*table_, *indexes_);
  context_ = std::make_unique<RecordContext>(table_->fields(), alias_);
  // A first record that cannot be read goes to the error handler like any
  // other positioning: the table is open all the same.
  go_top();
  return true;
}

bool WorkArea::close() {
  if (!used()) return true;
  // The owner drops every area's relations into this one; this area's own relations go next.
  owner_.forget_child(number_);
  relations_.clear();
  // The changed record goes cold while the indexes are still open, so they
  // take its keys; then the indexes close, then the table.
  bool ok = engine([&] { return table_->flush_record() ? TableError() : table_->error(); });
  // engine() is called before && ok, so every step runs even after an earlier failure, and any
  // failure stays in ok.
  ok = engine([&] { return indexes_->close_all() ? TableError() : indexes_->error(); }) && ok;
  ok = engine([&] { return table_->close() ? TableError() : table_->error(); }) && ok;
  // Released whatever the outcome, so after close the area is unused even when a step failed.
  cursor_.reset();
  indexes_.reset();
  context_.reset();
  table_.reset();
  alias_.clear();
  found_ = false;
  return ok;
}

// --- fields

int WorkArea::field_pos(std::string_view name) const {
  // The table's 0-based field index plus one; an unused area gives 0.
  return used() ? table_->field_index(name) + 1 : 0;
}

std::string WorkArea::field_name(int pos) const {
  if (!used() || pos < 1 || pos > table_->field_count()) return {};
  return table_->fields()[static_cast<std::size_t>(pos - 1)].name;
}

int WorkArea::field_count() const { return used() ? table_->field_count() : 0; }

std::vector<FieldSpec> WorkArea::field_list() const {
  std::vector<FieldSpec> out;
  if (!used()) return out;
  for (const FieldDescriptor& f : table_->fields()) out.push_back(FieldSpec{f.name, f.type, f.width, f.decimals});
  return out;
}

// Each time report_area_error returns true the field is looked up again; otherwise 0, which get
// and put take as failure.
int WorkArea::field_or_report(std::string_view name) {
  if (!in_use()) return 0;
  for (;;) {
    const int pos = field_pos(name);
    if (pos != 0) return pos;
    if (!report_area_error(field_missing(alias_, upper_ascii(name)))) return 0;
  }
}

Value WorkArea::get(std::string_view name) {
  const int pos = field_or_report(name);
  return pos == 0 ? Value() : get(pos);
}

Value WorkArea::get(int pos) {
  // Out-of-range positions give an empty Value without a report; after an engine failure, v is
  // returned all the same.
  if (!in_use() || pos < 1 || pos > table_->field_count()) return Value();
  Value v;
  engine([&] { return table_->get(pos - 1, v) ? TableError() : table_->error(); });
  return v;
}

bool WorkArea::put(std::string_view name, const Value& value) {
  const int pos = field_or_report(name);
  return pos != 0 && put(pos, value);
}

bool WorkArea::put(int pos, const Value& value) {
  if (!in_use() || pos < 1 || pos > table_->field_count()) return false;
  return engine([&] { return table_->put(pos - 1, value) ? TableError() : table_->error(); });
}

bool WorkArea::put_record(std::string_view bytes) {
  if (!in_use()) return false;
  return engine([&] { return table_->put_record(bytes) ? TableError() : table_->error(); });
}

std::unique_ptr<KeyExpression> WorkArea::compile(std::string_view text) {
  if (!in_use()) return nullptr;
  // problem carries the compiler's message into the report; each round compiles the text afresh.
  for (;;) {
    std::string problem;
    std::unique_ptr<KeyExpression> e = KeyExpression::compile(text, *context_, problem);
    if (e) return e;
    if (!report_area_error(bad_expression(problem))) return nullptr;
  }
}

Value WorkArea::value_of(const KeyExpression& expression) {
  // Uses used(), not in_use(), so an unused area gives an empty Value without a report.
  if (!used()) return Value();
  std::string_view bytes;
  // On a read error the user was asked; the expression then sees the blank
  // record the buffer holds.
  engine([&] { return table_->record_bytes(bytes) ? TableError() : table_->error(); });
  // The context is loaded with this record's bytes and number before evaluating, so field
  // references in the expression read the current record.
  context_->set_record(bytes, table_->recno());
  return expression.evaluate(*context_);
}

// --- position

void WorkArea::prepare_cursor() { cursor_->set_deleted_hidden(run_settings().deleted_hidden); }

bool WorkArea::position(const std::function<bool()>& move) {
  if (!in_use()) return false;
  prepare_cursor();
  // Relations are followed even when the move failed, so children match wherever the pointer was
  // left.
  const bool ok = engine([&] { return move() ? TableError() : cursor_->error(); });
  follow_relations();
  return ok;
}

bool WorkArea::go_top() {
  // Every plain movement clears found_, so found() speaks only of the last seek.
  found_ = false;
  return position([&] { return cursor_->go_top(); });
}

bool WorkArea::go_bottom() {
  found_ = false;
  return position([&] { return cursor_->go_bottom(); });
}

bool WorkArea::go_to(std::uint32_t recno) {
  found_ = false;
  return position([&] { return cursor_->go_to(recno); });
}

bool WorkArea::skip(long count) {
  found_ = false;
  return position([&] { return cursor_->skip(count); });
}

bool WorkArea::seek(const Value& value, bool soft) {
  // Cleared before the in_use check, so an unused area leaves found() false.
  found_ = false;
  if (!in_use()) return false;
  const bool ok = position([&] { return cursor_->seek(value, soft); });
  // Gives the cursor's hit flag, not merely whether the move succeeded; a seek that lands past the
  // key still returns false.
  found_ = ok && cursor_->found();
  return found_;
}

// An unused area reads as both at the end and at the beginning, so loops on eof() end at once.
bool WorkArea::eof() const { return !used() || cursor_->eof(); }
bool WorkArea::bof() const { return !used() || cursor_->bof(); }
std::uint32_t WorkArea::recno() const { return used() ? table_->recno() : 0; }

std::uint32_t WorkArea::lastrec() { return used() ? table_->record_count() : 0; }

bool WorkArea::deleted() { return used() && table_->deleted(); }

// --- changes

bool WorkArea::append() {
  if (!in_use()) return false;
  found_ = false;
  for (;;) {
    if (table_->append()) break;
    const TableError e = table_->error();
    // A busy append lock is an expected outcome: false with the owner's network error flag set and
    // no report; other failures repeat only while raise_run_error answers Retry.
    if (e.kind == TableErrorKind::AppendLockFailed) {
      owner_.set_network_error(true);
      return false;
    }
    RunError r = e.to_run_error();
    if (raise_run_error(r) != ErrorAnswer::Retry) return false;
  }
  // A success clears the flag that an earlier busy lock set.
  owner_.set_network_error(false);
  cursor_->arrived_elsewhere();
  follow_relations();
  return true;
}

bool WorkArea::append_records(std::string_view records) {
  if (!in_use()) return false;
  found_ = false;
  // A retry goes on after the records that went in.
  const auto length = static_cast<std::size_t>(table_->record_length());
  std::size_t done = 0;
  const bool ok = engine([&] {
    std::size_t appended = 0;
    // done counts records already in; with a record length of 50 and 3 records in, a retry passes
    // the records from byte 150 on, and std::min keeps substr from going past the end.
    const bool all = table_->append_records(records.substr(std::min(records.size(), done * length)), appended);
    done += appended;
    return all ? TableError() : table_->error();
  });
  cursor_->arrived_elsewhere();
  follow_relations();
  return ok;
}

bool WorkArea::put_records(std::uint32_t first, std::string_view records) {
  if (!in_use()) return false;
  const bool ok = engine([&] { return table_->put_records(first, records) ? TableError() : table_->error(); });
  cursor_->arrived_elsewhere();
  follow_relations();
  return ok;
}

bool WorkArea::delete_record() {
  return in_use() && engine([&] { return table_->delete_record() ? TableError() : table_->error(); });
}

bool WorkArea::recall() {
  return in_use() && engine([&] { return table_->recall() ? TableError() : table_->error(); });
}

bool WorkArea::pack() {
  if (!in_use()) return false;
  // A failure of the indexes' rebuild is the table's error too.
  const bool ok = engine([&] { return table_->pack() ? TableError() : table_->error(); });
  // The pointer goes to the top whether or not the pack succeeded; go_top's own failure does not
  // change the result.
  go_top();
  return ok;
}

bool WorkArea::zap() {
  if (!in_use()) return false;
  // A failure of the indexes' rebuild is the table's error too.
  const bool ok = engine([&] { return table_->zap() ? TableError() : table_->error(); });
  go_top();
  return ok;
}

bool WorkArea::commit() {
  return in_use() && engine([&] { return table_->commit() ? TableError() : table_->error(); });
}

bool WorkArea::eval(const std::function<void()>& block, const std::function<bool()>& condition) {
  // A failed go_top or skip ends the walk with false after only part of the records; an empty
  // condition runs block on each record, and each skip follows relations.
  if (!go_top()) return false;
  while (!eof()) {
    if (!condition || condition()) block();
    if (!skip(1)) return false;
  }
  return true;
}

// --- indexes

bool WorkArea::create_index(std::string_view file, std::string_view key_text, bool unique) {
  if (!in_use()) return false;
  const bool ok =
      engine([&] { return indexes_->create(file, key_text, unique) ? TableError() : indexes_->error(); });
  // The new index controls as order 1 only when it was created; on failure the cursor falls back
  // to record order.
  cursor_->set_order(ok ? 1 : 0);
  go_top();
  return ok;
}

bool WorkArea::add_index(std::string_view file) {
  if (!in_use()) return false;
  const bool ok = engine([&] { return indexes_->add(file) ? TableError() : indexes_->error(); });
  // Only the first index added takes control; later ones are opened without changing the order or
  // the pointer.
  if (ok && indexes_->size() == 1) {
    cursor_->set_order(1);
    go_top();
  }
  return ok;
}

bool WorkArea::clear_indexes() {
  if (!in_use()) return false;
  // The pending record is written while the indexes are still open, so they take its keys; the
  // indexes are cleared even when that write fails.
  bool ok = engine([&] { return table_->flush_record() ? TableError() : table_->error(); });
  indexes_->clear();
  cursor_->set_order(0);
  return ok;
}

int WorkArea::set_order(int order) {
  // The number goes to the cursor unchecked here, and the pointer is not moved.
  if (!used()) return 0;
  const int before = cursor_->order();
  cursor_->set_order(order);
  return before;
}

int WorkArea::order() const { return used() ? cursor_->order() : 0; }

std::size_t WorkArea::index_count() const { return used() ? indexes_->size() : 0; }

std::string WorkArea::index_key(int n) const {
  if (!used()) return {};
  // When record order controls, n stays 0 and the range check gives an empty string.
  if (n == 0) n = cursor_->order();
  if (n < 1 || n > static_cast<int>(indexes_->size())) return {};
  return indexes_->index(static_cast<std::size_t>(n - 1)).definition().key_expression;
}

// --- relations

bool WorkArea::set_relation(WorkArea& child, std::string_view key_text) {
  if (!in_use() || !child.in_use()) return false;
  std::unique_ptr<KeyExpression> key = compile(key_text);
  if (!key) return false;
  // Compiled against this parent's fields because its value comes from the parent's record; the
  // child is kept by number and looked up through the owner each time.
  relations_.push_back(Relation{child.number(), std::string(key_text), std::move(key)});
  follow_relations();
  return true;
}

void WorkArea::clear_relations() { relations_.clear(); }

void WorkArea::forget_child(int child_number) {
  std::erase_if(relations_, [&](const Relation& r) { return r.child == child_number; });
}

void WorkArea::follow_relations() {
  // A chain of relations moves its children in turn; a loop back into an
  // area already moving ends there.
  if (following_ || relations_.empty()) return;
  following_ = true;
  for (const Relation& r : relations_) {
    WorkArea& child = owner_.at(r.child);
    // Unused children are skipped silently, and a child already moving its own children is
    // skipped.
    if (!child.used() || child.following_) continue;
    const Value key = value_of(*r.key);
    if (child.order() > 0)
      child.seek(key);
    else
      child.go_to(key.is_number() && key.number() >= 1 ? static_cast<std::uint32_t>(key.number()) : 0);
  }
  following_ = false;
}

// --- locks

bool WorkArea::lock_record() {
  if (!in_use()) return false;
  bool locked = false;
  engine([&] {
    // The table's error is returned unconditionally, so a lock refused with an empty error is a
    // plain false with no report, while a real error goes to the handler.
    locked = table_->lock_record(table_->recno());
    return table_->error();
  });
  return locked;
}

bool WorkArea::lock_file() {
  if (!in_use()) return false;
  bool locked = false;
  engine([&] {
    locked = table_->lock_file();
    return table_->error();
  });
  return locked;
}

bool WorkArea::unlock() {
  return in_use() && engine([&] { return table_->unlock_all() ? TableError() : table_->error(); });
}

}  // namespace intra
