#include "database/init_ntx_duplicates.h"

#include <cstdint>
#include <string>
#include <vector>

#include "database/record_locks.h"
#include "runtime/newround.h"
#include "screen/console.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

const char* const kQuantities[] = {"N_BO_I", "N_P_I", "N_R_I", "B_BO_I", "B_P_I", "B_R_I", "B_R_I_SD", "ILOSC"};

// The first record of a key with what its duplicates add to it.
struct MergedRecord {
  std::uint32_t recno = 0;
  std::vector<double> quantities;  // as kQuantities; 0 for a missing field
  double price = 0;                // CENA_01
  bool changed = false;
};

double number_of(const char* field) { return FIELDPOS(field) > 0 ? FIELDGET(field).number() : 0.0; }

MergedRecord read_first() {
  MergedRecord first;
  first.recno = RECNO();
  for (const char* q : kQuantities) first.quantities.push_back(number_of(q));
  first.price = number_of("CENA_01");
  return first;
}

constexpr std::size_t kOpeningBalance = 3;  // B_BO_I in kQuantities

void add_duplicate(MergedRecord& first) {
  const double price = number_of("CENA_01");
  const double balance = number_of("B_BO_I");
  const double before = first.quantities[kOpeningBalance];
  if (before + balance != 0) first.price = NEWROUND((first.price * before + price * balance) / (before + balance), 4);
  for (std::size_t i = 0; i < std::size(kQuantities); ++i) first.quantities[i] += number_of(kQuantities[i]);
  first.changed = true;
}

void write_back(const MergedRecord& first) {
  DBGOTO(first.recno);
  if (!REC_LOCK(10)) return;
  for (std::size_t i = 0; i < std::size(kQuantities); ++i)
    if (FIELDPOS(kQuantities[i]) > 0) FIELDPUT(kQuantities[i], Value(first.quantities[i]));
  if (FIELDPOS("CENA_01") > 0) FIELDPUT("CENA_01", Value(first.price));
  DBUNLOCK();
}

}  // namespace

void AS_DUBLOWANE() {
  Console& con = console();
  std::vector<MergedRecord> pending;  // first records that took duplicates in
  MergedRecord current;
  std::string previous_key;
  bool have_previous = false;
  // The walk only deletes (which moves no key); the sums are written once
  // the walk is over, so the walk never loses its place. A duplicate is
  // added only once it is deleted, so no quantity is ever counted twice.
  for (DBGOTOP(); !EOF_(); DBSKIP()) {
    const std::string mag = FIELDGET("MAG").text(), indeks = FIELDGET("INDEKS").text();
    const std::string key = mag + indeks;
    if (have_previous && key == previous_key) {
      con.out_line(mag + " " + indeks + " " + FIELDGET("NAZWA").text());
      if (!REC_LOCK(10)) continue;
      DBDELETE();
      add_duplicate(current);
      DBUNLOCK();
      continue;
    }
    if (current.changed) pending.push_back(current);
    current = read_first();
    previous_key = key;
    have_previous = true;
  }
  if (current.changed) pending.push_back(current);
  for (const MergedRecord& first : pending) write_back(first);
  DBCOMMIT();
  DBGOTOP();
}

}  // namespace intra
