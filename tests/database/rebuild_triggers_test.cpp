// The rebuild triggers: a table made from its current field list never
// triggers, each listed condition does, and a start argument "3" rebuilds
// every table but pk.
#include "database/rebuild_triggers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "database/structures.h"
#include "runtime/ascii_case.h"

namespace intra {
namespace {

using Trigger = std::function<bool(const TableShape&, const TriggerInputs&)>;
using Structure = std::function<std::vector<FieldSpec>(const StructureConditions&)>;

// The inputs one trigger check sees: marker names held upper-case, the company names, the period
// as mm.yy and the start argument. The default period 05.24 matches the month directory 24\05 that
// inputs sets, and June 1999 is the only other period the tests use.
struct Switches {
  std::set<std::string> markers;
  CompanyNames names;
  std::string period = "05.24";
  std::string www;
};

// The conditions answer a marker query by upper-casing the asked name and looking it up in the
// set, so a lower-case "op7.txt" still finds "OP7.TXT". The lambda captures its own copy of the
// set, so the result stays valid after s is gone.
TriggerInputs inputs(const Switches& s) {
  TriggerInputs in{StructureConditions([markers = s.markers](std::string_view name) {
                     return markers.count(upper_ascii(name)) > 0;
                   }),
                   s.www, s.period};
  in.conditions.set_company(s.names);
  in.conditions.set_month_directory("24\\05");
  return in;
}

// Works on a copy and drops every field with that name. A name that is not in the list returns the
// list unchanged, so a "missing" case on an absent field shows the table as it already is.
std::vector<FieldSpec> without(std::vector<FieldSpec> fields, const std::string& name) {
  std::erase_if(fields, [&](const FieldSpec& f) { return f.name == name; });
  return fields;
}

// Sets width and decimals on every field with the name. A name that matches nothing leaves the
// list as it was.
std::vector<FieldSpec> changed(std::vector<FieldSpec> fields, const std::string& name, int width, int decimals) {
  for (FieldSpec& f : fields)
    if (f.name == name) {
      f.width = width;
      f.decimals = decimals;
    }
  return fields;
}

// Pairs a table's name with the function that makes its current field list and with the check
// under test. For zo that check is zo_upgrade_needed rather than a rebuild trigger.
struct Table {
  const char* name;
  Structure structure;
  Trigger trigger;
};

// Built once on first call and shared by every test below.
const std::vector<Table>& tables() {
  static const std::vector<Table> all = {
      {"as", as_structure, as_rebuild_triggered},          {"dow", dow_structure, dow_rebuild_triggered},
      {"dowod", dowod_structure, dowod_rebuild_triggered}, {"slow", slow_structure, slow_rebuild_triggered},
      {"fa_N", fa_n_structure, fa_n_rebuild_triggered},    {"fa_nx", fa_nx_structure, fa_nx_rebuild_triggered},
      {"pk", pk_structure, pk_rebuild_triggered},          {"zo", zo_structure, zo_upgrade_needed},
  };
  return all;
}

// Each switch of the triggers, alone.
const std::vector<Switches>& single_switches() {
  // The first entry, Switches{}, is the baseline: no marker, an empty company name and period
  // 05.24. Each marker then gets an entry of its own, followed by the combined and company-name
  // entries.
  static const std::vector<Switches> all = [] {
    std::vector<Switches> out{Switches{}};
    for (const char* m :
         {"OP7.TXT", "RABAT.SD", "DATA_INI.TXT", "NAZWA1.AS", "GRAM.JM", "TARA.JM", "KOD13.TXT", "KIER.AS",
          "KOD13DIS.TXT", "WAGA.TXT", "LEKI.TXT", "NRPARTII.TXT", "CENA3.TXT", "PROWIZJA.TXT", "CENA.UZ", "HEKTO.TXT",
          "REFUN.TXT", "PODGRUPA.TXT", "SUR.TXT", "PARTIA.TXT", "UBYTEK.AS", "AKCYZA.TXT", "KOD_CN.TXT", "WENTORA.TXT",
          "INDEKS1.TXT", "KADMIR.TXT", "NR_SERII.TXT", "UWAGI.DOW", "HALBERT.TXT", "NAZWA46.TXT", "PARTIA20.TXT",
          "FV_ZAL.TXT", "WZ_LONG.TXT", "NR_BANKU.TXT", "NODB2.TXT", "DATA_WYD.TXT", "BONY.TXT", "ADRES.TXT",
          "ADRESPLA.TXT", "AS_EX.TXT", "ROLNIK.AA", "ROLNIK.RR", "CDN_XML.TXT", "WAL.DBF", "MIEJSCE.---", "KOPIE.TXT",
          "FAPI.TXT", "GAL1.TXT", "MOD11.TXT", "FAKTURY.TXT", "PLATNIK.TXT", "REGION.TXT", "TRASA.TXT", "TARGET.TXT",
          "NIP1.TXT", "KONCESJA.TXT", "RABAT2ZO.TXT", "E_MAIL40.TXT"}) {
      Switches s;
      s.markers.insert(m);
      out.push_back(s);
    }
    // The rebuild run makes GRAM.JM for this company before it rebuilds as.
    Switches klamora;
    klamora.names.nodb = "KLAMORA O.O";
    klamora.markers.insert("GRAM.JM");
    out.push_back(klamora);
    // The spaced "M O R V E N A" stands beside "MORVENA", so both spellings go through every
    // table's field list and trigger.
    for (const char* name : {"TRIVONA", "MORVENA", "M O R V E N A", "FELSANO"}) {
      Switches s;
      s.names.nodb = name;
      out.push_back(s);
    }
    // A period by itself, with no marker or company name.
    Switches june99;
    june99.period = "06.99";
    out.push_back(june99);
    return out;
  }();
  return all;
}

// Builds the text for failure messages: company name, period, then the markers in the set's sorted
// order. The default entry with OP7.TXT gives " 05.24 OP7.TXT", with a leading space because the
// name is empty.
std::string described(const Switches& s) {
  std::string text = s.names.nodb + " " + s.period;
  for (const std::string& m : s.markers) text += " " + m;
  return text;
}

// Each table is written exactly as its structure function gives it under the same conditions and
// is not empty. A trigger must therefore agree with its own field list under every single switch.
TEST(RebuildTriggersTest, ATableMadeFromItsCurrentFieldListDoesNotTrigger) {
  for (const Table& table : tables()) {
    for (const Switches& s : single_switches()) {
      const TriggerInputs in = inputs(s);
      EXPECT_FALSE(table.trigger(TableShape(table.structure(in.conditions), false), in))
          << table.name << " with " << described(s);
    }
  }
}

// The true argument marks the shape as empty. With no switches, only as, dow and dowod must
// trigger on it.
TEST(RebuildTriggersTest, AnEmptyTableTriggersAsAndTheDocumentTables) {
  for (const Table& table : tables()) {
    const TriggerInputs in = inputs({});
    const bool expected = std::string(table.name) == "as" || std::string(table.name) == "dow" ||
                          std::string(table.name) == "dowod";
    EXPECT_EQ(table.trigger(TableShape(table.structure(in.conditions), true), in), expected) << table.name;
  }
}

// For "" the check www[0] reads the terminating '\0', so that case expects nothing, while "3X"
// counts as 3. Both pk and zo stay false here, because zo's check is an upgrade check and not the
// start-argument rebuild.
TEST(RebuildTriggersTest, StartArgument3RebuildsEveryTableButPkAndIsNoZoUpgrade) {
  for (const char* www : {"3", "3X", "", "CD", "888"}) {
    Switches s;
    s.www = www;
    const TriggerInputs in = inputs(s);
    for (const Table& table : tables()) {
      const std::string name = table.name;
      const bool expected = www[0] == '3' && name != "pk" && name != "zo";
      EXPECT_EQ(table.trigger(TableShape(table.structure(in.conditions), false), in), expected) << name << " " << www;
    }
  }
}

// Each case turns the current list into an older shape, either by dropping a field or by narrowing
// one, and states whether that old shape must trigger under the given switches.
TEST(RebuildTriggersTest, EachListedConditionTriggers) {
  struct Case {
    const char* table;
    Switches switches;
    std::function<std::vector<FieldSpec>(std::vector<FieldSpec>)> old;  // the current list made old
    bool triggered;
  };
  // The returned closures keep the field name and sizes, so each case can apply its change later
  // to whatever list the table produces.
  auto missing = [](const char* f) { return [f](std::vector<FieldSpec> v) { return without(v, f); }; };
  auto sized = [](const char* f, int w, int d) {
    return [f, w, d](std::vector<FieldSpec> v) { return changed(v, f, w, d); };
  };
  auto marker = [](const char* m) {
    Switches s;
    s.markers.insert(m);
    return s;
  };
  auto company = [](const char* name) {
    Switches s;
    s.names.nodb = name;
    return s;
  };
  Switches june99;
  june99.period = "06.99";
  const Case cases[] = {
      {"as", {}, sized("CENA_PZ", 10, 2), true},
      {"as", {}, sized("T_W_O_K", 7, 0), true},
      {"as", {}, missing("T_W_O_K"), false},  // "narrower than" asks a field that is there
      {"as", marker("OP7.TXT"), sized("OP", 6, 0), true},
      {"as", {}, sized("OP", 6, 0), false},
      {"as", {}, missing("DATA_BO"), true},
      {"as", {}, missing("CENA_ZB"), true},
      {"as", marker("RABAT.SD"), missing("RABAT_SD"), true},
      {"as", marker("KOD13.TXT"), missing("KOD13"), true},
      {"as", marker("KOD13.TXT"), sized("KOD13", 13, 0), false},
      {"as", company("KLAMORA SP. Z O.O."), missing("TOW_JM"), true},
      {"as", company("KLAMORA"), missing("TOW_JM"), false},
      {"as", company("M O R V E N A"), missing("PODGRUPA"), true},
      {"as", marker("WENTORA.TXT"), missing("REZERWA9W"), true},
      {"as", marker("INDEKS1.TXT"), missing("MAG1"), true},
      {"as", marker("KOD20.TXT"), missing("KOD13"), true},
      {"dow", {}, missing("CENA_N"), true},
      {"dow", {}, missing("PKWIU"), true},
      {"dow", june99, missing("PKWIU"), false},
      {"dow", company("MORVENA"), missing("AUTO"), true},
      {"dow", marker("HALBERT.TXT"), missing("W5_CZAS"), true},
      {"dowod", {}, sized("NETTO", 12, 2), true},
      {"dowod", company("TRIVONA"), sized("NETTO", 12, 2), false},
      {"dowod", company("TRIVONA"), sized("TEZ", 3, 0), true},
      {"dowod", {}, missing("NIP_KRAJ"), true},
      {"dowod", marker("ADRESPLA.TXT"), missing("ADRES"), true},
      {"slow", {}, missing("BANK"), true},
      {"slow", {}, sized("OPIS", 62, 0), true},
      {"slow", marker("ROLNIK.RR"), missing("N_RR_WN"), true},
      {"slow", marker("CDN_XML.TXT"), sized("CDN_OPIS", 49, 0), true},
      {"fa_N", {}, sized("TEZ", 2, 0), true},
      {"fa_N", marker("WAL.DBF"), missing("WALUTA"), true},
      {"fa_nx", marker("WAL.DBF"), missing("WALUTA"), true},
      {"pk", marker("WAL.DBF"), missing("SK_WN"), true},
      {"pk", {}, missing("SK_WN"), false},
      {"zo", {}, missing("KOMU"), true},
      {"zo", {}, sized("NRBO", 39, 0), true},
      {"zo", {}, sized("RABAT", 5, 2), true},
      {"zo", {}, sized("MIEJSCE", 59, 0), true},
      {"zo", {}, missing("MIEJSCE2"), true},
      {"zo", marker("MIEJSCE.---"), missing("MIEJSCE2"), false},
      {"zo", company("FELSANO"), missing("NIP1"), true},
      {"zo", marker("KONCESJA.TXT"), missing("DATA_KO2"), true},
      {"zo", marker("E_MAIL40.TXT"), sized("E_MAIL", 30, 0), true},
      {"zo", marker("E_MAIL40.TXT"), missing("E_MAIL"), false},
  };
  // Each case uses the table whose name matches it, and the inputs are rebuilt from that case's
  // switches.
  for (const Case& c : cases) {
    const TriggerInputs in = inputs(c.switches);
    for (const Table& table : tables()) {
      if (std::string(table.name) != c.table) continue;
      std::vector<FieldSpec> fields = table.structure(in.conditions);
      // Fields the switch does not put in the list are added for the test.
      for (const char* f : {"CENA_PZ", "T_W_O_K", "OP", "KOD13", "NETTO", "TEZ", "OPIS", "CDN_OPIS", "NRBO", "RABAT",
                            "MIEJSCE", "E_MAIL"})
        if (std::none_of(fields.begin(), fields.end(), [&](const FieldSpec& s) { return s.name == f; }))
          fields.push_back({f, 'C', 99, 4});
      // Fields a switch leaves out are first added at width 99 with 4 decimals, so a sized case
      // really narrows them. For example, sized("OP", 6, 0) triggers as only when OP7.TXT is
      // present, and missing("T_W_O_K") cannot trigger the width check at all.
      EXPECT_EQ(table.trigger(TableShape(c.old(fields), false), in), c.triggered)
          << c.table << " with " << described(c.switches);
    }
  }
}

}  // namespace
}  // namespace intra
