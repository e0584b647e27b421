/*
 * Decides, from the shape of an already open old table and the run's inputs, whether a table must
 * be rebuilt to its current structure. TableShape answers field questions case-insensitively over
 * a copy of the field list; TriggerInputs gathers marker tests, the company name lines, the start
 * argument and the period from the company record. Each trigger is a single chain of alternatives.
 * Optional fields are listed as pairs of field and switch, so a field whose marker file or name
 * condition is on, but which the table lacks, forces the rebuild.
 */
#include "database/rebuild_triggers.h"

#include <initializer_list>

#include "runtime/ascii_case.h"
#include "runtime/public_variables.h"
#include "runtime/text_comparison.h"
#include "storage/table_operations.h"

namespace intra {
namespace {

// An optional field and whether its switch is on: the table needs the
// rebuild when a switched-on field is missing.
struct Optional {
  const char* field;
  bool on;
};

// One switched-on pair with its field absent is enough. Switched-off pairs are ignored whatever
// the table holds, so a field present without its switch never triggers.
bool a_switched_on_field_is_missing(const TableShape& t, std::initializer_list<Optional> fields) {
  for (const Optional& f : fields)
    if (f.on && !t.has(f.field)) return true;
  return false;
}

// Matches the word as written or with its letters separated by single blanks (spaced_out), over
// the first two name lines joined.
bool name12_has_morvena(const StructureConditions& c) {
  return c.name12_has("MORVENA") || c.name12_has(spaced_out("MORVENA"));
}

}  // namespace

// Linear search comparing upper-cased ASCII names; the first field with a matching name wins.
const FieldSpec* TableShape::find(std::string_view field) const {
  for (const FieldSpec& f : fields_)
    if (upper_ascii(f.name) == upper_ascii(field)) return &f;
  return nullptr;
}

bool TableShape::has(std::string_view field) const { return find(field) != nullptr; }

int TableShape::width(std::string_view field) const {
  const FieldSpec* f = find(field);
  return f ? f->width : 0;
}

int TableShape::decimals(std::string_view field) const {
  const FieldSpec* f = find(field);
  return f ? f->decimals : 0;
}

// A missing field is not narrower: narrower("OP", 7) on a table without OP gives false, while
// missing_or_narrower("OP", 7) gives true.
bool TableShape::narrower(std::string_view field, int w) const { return has(field) && width(field) < w; }

bool TableShape::missing_or_narrower(std::string_view field, int w) const { return !has(field) || width(field) < w; }

TableShape shape_of(WorkArea& open_table) { return TableShape(open_table.field_list(), open_table.lastrec() == 0); }

// The period is read only when an area named firma is open. Otherwise it stays empty, and tests
// such as period != "06.99" are then true.
TriggerInputs TriggerInputs::of_run() {
  TriggerInputs in;
  in.conditions.set_company(company_names_of_firma());
  in.conditions.set_month_directory(publics().text("HH"));
  in.start_argument = publics().text("WWW");
  const int firma = SELECT("firma");
  if (firma > 0) in.period = area(firma).get("BMR").text();
  return in;
}

bool TriggerInputs::rebuild_all() const { return text_equals(start_argument, "3"); }

// A CENA_PZ or HEKTO field with 2 decimals triggers with no marker at all. TOW_JM is wanted either
// by the company-name condition or by the marker gram.jm, which switch_unit_weights copies in.
// With KOD20.TXT, a KOD13 that is missing or narrower than 20 triggers even when KOD13.TXT is
// absent.
bool as_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  const StructureConditions& c = in.conditions;
  auto m = [&c](std::string_view marker) { return c.marker(marker); };
  return in.rebuild_all() ||
         t.empty() ||
         (t.has("CENA_PZ") && t.decimals("CENA_PZ") == 2) ||
         (m("OP7.TXT") && t.narrower("OP", 7)) ||
         t.narrower("T_W_O_K", 8) ||
         (m("RABAT.SD") && !t.has("RABAT_SD")) ||
         (t.has("HEKTO") && t.decimals("HEKTO") == 2) ||
         !t.has("DATA_BO") ||
         !t.has("CENA_ZB") ||
         a_switched_on_field_is_missing(t, {
             {"DATA_INI", m("DATA_INI.TXT")},
             {"NAZWA1", m("NAZWA1.AS")},
             {"TOW_JM", (c.name1_has("KLAMORA") && c.name1_has("O.O")) || m("GRAM.JM")},
             {"TOW_TARA", m("TARA.JM")},
             {"KOD13", m("KOD13.TXT")},
             {"KIER", m("KIER.AS")},
             {"KOD13DISP", m("KOD13DIS.TXT")},
             {"WAGA_OPA", m("WAGA.TXT")},
             {"NR_SERII", m("LEKI.TXT")},
             {"NRPARTII", m("NRPARTII.TXT")},
             {"CENA3", m("CENA3.TXT")},
             {"WALUTA", c.name12_has("TRIVONA")},
             {"PROWIZJA", m("PROWIZJA.TXT")},
             {"CENA_UZ", m("CENA.UZ")},
             {"HEKTO", m("HEKTO.TXT")},
             {"REFUN", m("REFUN.TXT")},
             {"PODGRUPA", m("PODGRUPA.TXT") || name12_has_morvena(c)},
             {"SUR", m("SUR.TXT")},
             {"PARTIA_XL", m("PARTIA.TXT")},
             {"UBYTEK", m("UBYTEK.AS")},
             {"KOD_CN", m("AKCYZA.TXT") || m("KOD_CN.TXT")},
             {"REZERWA9", m("WENTORA.TXT")},
             {"REZERWA9W", m("WENTORA.TXT")},
             {"MAG1", m("INDEKS1.TXT")},
             {"INDEKS1", m("INDEKS1.TXT")},
         }) ||
         (m("KOD20.TXT") && t.missing_or_narrower("KOD13", 20));
}

// PKWIU is demanded in every period but 06.99. The HALBERT.TXT marker alone switches on three
// fields: WYDANO, W5_DATA and W5_CZAS.
bool dow_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  const StructureConditions& c = in.conditions;
  auto m = [&c](std::string_view marker) { return c.marker(marker); };
  return in.rebuild_all() ||
         t.empty() ||
         !t.has("CENA_N") ||
         (!t.has("PKWIU") && in.period != "06.99") ||
         (!t.has("AUTO") && name12_has_morvena(c)) ||
         a_switched_on_field_is_missing(t, {
             {"NR_SERII", m("KADMIR.TXT") || m("NR_SERII.TXT")},
             {"NRPARTII", m("NRPARTII.TXT")},
             {"PROWIZJA", m("PROWIZJA.TXT")},
             {"UWAGI", m("UWAGI.DOW")},
             {"WYDANO", m("HALBERT.TXT")},
             {"PARTIA", m("PARTIA.TXT")},
             {"NAZWA1", m("NAZWA46.TXT")},
             {"WYDANO2", m("PARTIA20.TXT")},
             {"W5_DATA", m("HALBERT.TXT")},
             {"W5_CZAS", m("HALBERT.TXT")},
         });
}

// Under the company-name condition, only a TEZ width of 2 or 3 counts as old amounts and NETTO
// decimals are ignored; otherwise NETTO with 2 decimals triggers. A table triggers through
// R_DATA/KOMU only when it lacks both.
bool dowod_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  const StructureConditions& c = in.conditions;
  auto m = [&c](std::string_view marker) { return c.marker(marker); };
  // The old amounts with 2 decimals; for one company the old VAT-rate width.
  const bool old_amounts = c.name12_has("TRIVONA") ? (t.width("TEZ") == 2 || t.width("TEZ") == 3)
                                                   : (t.has("NETTO") && t.decimals("NETTO") == 2);
  return in.rebuild_all() ||
         t.empty() ||
         old_amounts ||
         (t.has("X_BM") && !t.has("Y_BM")) ||
         (!t.has("R_DATA") && !t.has("KOMU")) ||
         !t.has("NIP_KRAJ") ||
         a_switched_on_field_is_missing(t, {
             {"N22", m("FV_ZAL.TXT")},
             {"Y_WAGA", m("HALBERT.TXT")},
             {"ODBIO___", m("WZ_LONG.TXT")},
             {"NR_BANKU", m("NR_BANKU.TXT")},
             {"NODB2", m("NODB2.TXT")},
             {"DATA_WYD", m("DATA_WYD.TXT")},
             {"B100", m("BONY.TXT")},
             {"ADRES", m("ADRES.TXT") || m("ADRESPLA.TXT")},
             {"JEZYK", m("AS_EX.TXT")},
         });
}

// Unlike the other triggers, an empty table alone does not trigger here. OPIS narrower than 63
// triggers, and CDN_OPIS must be at least 50 wide only when CDN_XML.TXT is present.
bool slow_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  const StructureConditions& c = in.conditions;
  return in.rebuild_all() ||
         !t.has("JPK_N2") || !t.has("GRUPA") || !t.has("BANK") ||
         t.narrower("OPIS", 63) ||
         (!t.has("N_RR_WN") && (c.marker("ROLNIK.AA") || c.marker("ROLNIK.RR"))) ||
         (c.marker("CDN_XML.TXT") && t.missing_or_narrower("CDN_OPIS", 50));
}

// A missing TEZ has width 0 and so does not count as the old width 2 or 3.
bool fa_n_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  return in.rebuild_all() ||
         t.width("TEZ") == 2 || t.width("TEZ") == 3 ||
         (!t.has("WALUTA") && in.conditions.marker("WAL.DBF"));
}

bool fa_nx_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  return in.rebuild_all() ||
         (!t.has("WALUTA") && in.conditions.marker("WAL.DBF"));
}

// There is no rebuild_all term, so the start argument "3" never rebuilds pk. Only a missing SK_WN
// with WAL.DBF does.
bool pk_rebuild_triggered(const TableShape& t, const TriggerInputs& in) {
  return !t.has("SK_WN") && in.conditions.marker("WAL.DBF");
}

// RABAT triggers at width 5 or less, using <= where narrower uses <. MIEJSCE2 is required unless
// the MIEJSCE.--- marker is present.
bool zo_upgrade_needed(const TableShape& t, const TriggerInputs& in) {
  const StructureConditions& c = in.conditions;
  auto m = [&c](std::string_view marker) { return c.marker(marker); };
  return t.narrower("NRBO", 40) ||
         !t.has("KOMU") || !t.has("STOPA") || !t.has("NIP_KRAJ") ||
         (t.has("RABAT") && t.width("RABAT") <= 5) ||
         t.narrower("MIEJSCE", 60) ||
         (!t.has("MIEJSCE2") && !m("MIEJSCE.---")) ||
         a_switched_on_field_is_missing(t, {
             {"KOPIE", m("KOPIE.TXT") || m("FAPI.TXT")},
             {"GAL1", m("GAL1.TXT")},
             {"ILOSC", m("MOD11.TXT")},
             {"RD", m("FAKTURY.TXT")},
             {"PLATNIK", m("PLATNIK.TXT")},
             {"REGION", m("REGION.TXT")},
             {"TRASA", m("TRASA.TXT")},
             {"TARGET", m("TARGET.TXT")},
             {"NIP1", c.name12_has("FELSANO") || m("NIP1.TXT")},
             {"DATA_KON", m("KONCESJA.TXT")},
             {"DATA_KO2", m("KONCESJA.TXT")},
             {"RABAT3", m("RABAT2ZO.TXT")},
         }) ||
         (m("E_MAIL40.TXT") && t.narrower("E_MAIL", 40));
}

}  // namespace intra
