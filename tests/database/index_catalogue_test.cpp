// The index catalogue: every key text written into the index files exactly
// as the other programs of the system read it, the optional stock indexes
// numbered in their order and by their switches, the one-off copies before
// them, attaching as the start-up does, and the document buffer NOWE_DD.
#include "database/index_catalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "database/nowe_dd.h"
#include "database/structures.h"
#include "database_fixture.h"
#include "runtime/public_variables.h"
#include "storage/file_x.h"

namespace intra {
namespace {

// SetUp makes 24 before 24\05, which lies inside it, and makes rob, which holds the document
// buffers (rob\d01, rob\d07).
struct IndexCatalogueTest : ::testing::Test, testing::DatabaseFixture {
  void SetUp() override {
    ASSERT_TRUE(files.make_directory("24"));
    ASSERT_TRUE(files.make_directory("24\\05"));
    ASSERT_TRUE(files.make_directory("rob"));
  }
  // A one-byte file whose presence works as a switch for the catalogue, for example KELNER.TXT,
  // which gives dowod a third index.
  void marker(const std::string& name) { write_bytes(name, "x"); }
  // The key text stored in an index file's header (offset 22, NUL-padded).
  std::string stored_key(const std::string& file) {
    // A missing file reads as an empty string, so it and any file shorter than 22 + 256 = 278
    // bytes give "<no header>".
    const std::string header = bytes(file + ".ntx");
    if (header.size() < 278) return "<no header>";
    // Without a NUL in the 256 bytes, find returns npos and the whole 256-byte text is returned.
    const std::string text = header.substr(22, 256);
    return text.substr(0, text.find('\0'));
  }
  // Opens with shared set to false and asserts the open succeeded, so a failed open stops the test
  // instead of building indexes on the wrong area.
  void open_exclusive(const std::string& file, const std::string& alias, int number) {
    DBSELECTAREA(number);
    ASSERT_TRUE(DBUSEAREA(file, alias, false));
  }
};

// One table's expected indexes: its alias, its file name inside the month directory, and the
// function giving its fields for the conditions.
struct KeyCase {
  const char* table;
  const char* file;
  std::vector<FieldSpec> (*structure)(const StructureConditions&);
  std::vector<std::string> keys;  // in the order of the catalogue
};

TEST_F(IndexCatalogueTest, EveryTableHasItsKeyTextsWrittenIntoItsIndexFiles) {
  // Makes dowod's third index, "UPPER(odbiorc1)+STR(RECNO(),5)", part of the catalogue.
  marker("KELNER.TXT");
  const StructureConditions c;
  const std::vector<KeyCase> cases = {
      {"as", "as", as_structure, {"mag+indeks", "nazwa"}},
      {"zo", "zo", zo_structure, {"odb", "regon+STR(RECNO(),4)"}},
      {"zd", "zd", zd_structure, {"odb"}},
      {"zp", "zp", zp_structure, {"odb"}},
      {"zf", "zf", zf_structure, {"odb"}},
      {"dow", "dow", dow_structure,
       {"rd+nrd+lp", "DTOS(data)+IIF(r_p=\"P\",\"A\",r_p)+s_z+rd+nrd+lp", "DTOS(data)+mag+indeks"}},
      {"dowod", "dowod", dowod_structure,
       {"rd+nrd+STR(RECNO(),6)", "DTOS(data)+r_p+s_z+rd+nrd+STR(RECNO(),6)", "UPPER(odbiorc1)+STR(RECNO(),5)"}},
      {"slow", "slow", slow_structure, {"rd"}},
      {"fa_N", "fa_N", fa_n_structure,
       {"rd+nrd+STR(RECNO(),6)",
        "kto+odb+IIF(mag<>\"0\",rd+\"-\"+nrd,SUBSTR(tresc,1,12))+STR(obwn+obma,15,2)+STR(RECNO(),6)"}},
      {"fa_nx", "fa_nx", fa_nx_structure, {"DTOS(r_data)+r_czas+fa_nx->zap+STR(RECNO(),6)"}},
      {"pk", "pk", pk_structure, {"nrkon"}},
  };
  // Each table goes into its own area, from 2 up to 12, so the tables opened earlier stay open.
  int number = 2;
  for (const KeyCase& k : cases) {
    SCOPED_TRACE(k.table);
    const std::string file = month_file("24\\05", k.file);
    make_table(file, k.structure(c));
    open_exclusive(file, k.table, number++);
    ASSERT_TRUE(build_catalogue_indexes(k.table, "24\\05", c));
    // Each key is checked three ways: in the catalogue entry, in the text written into the index
    // file's header, and in the attached order at the same position (entry i is order i + 1).
    const std::vector<CatalogueIndex> indexes = catalogue_indexes(k.table, "24\\05", c, AFIELDS());
    ASSERT_EQ(indexes.size(), k.keys.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      EXPECT_EQ(indexes[i].key, k.keys[i]);
      EXPECT_EQ(stored_key(indexes[i].file), k.keys[i]) << indexes[i].file;
      EXPECT_EQ(INDEXKEY(static_cast<int>(i) + 1), k.keys[i]);
    }
    // After the build, the first index of the catalogue is the controlling order.
    EXPECT_EQ(INDEXORD(), 1);
  }
  // The recording handler keeps every run-time error, so an empty list means the builds raised
  // none.
  EXPECT_TRUE(handler.errors.empty());
}

TEST_F(IndexCatalogueTest, TheWorkingDirectoryRegisterAndTheCurrencyTableKeepTheirPlaces) {
  const StructureConditions c;
  // zn's index has no month directory in front of its name, P23's index is the lower-case p23
  // inside the month directory, and firma has no index at all.
  EXPECT_EQ(catalogue_indexes("zn", "24\\05", c), (std::vector<CatalogueIndex>{{"zn", "odb"}}));
  EXPECT_EQ(catalogue_indexes("P23", "24\\05", c), (std::vector<CatalogueIndex>{{"24\\05\\p23", "waluta"}}));
  EXPECT_TRUE(catalogue_indexes("firma", "24\\05", c).empty());
  // Without KELNER.TXT, dowod has two indexes instead of three.
  EXPECT_EQ(catalogue_indexes("dowod", "24\\05", c).size(), 2u);  // dowod3 only with KELNER.TXT
}

struct StockCase {
  std::vector<std::string> markers;
  std::string company;
  std::vector<std::string> extra_fields;  // beside MAG, INDEKS, NAZWA
  std::vector<std::string> keys;          // as2, as3, ...
};

// Index files are numbered without gaps from as2: the i-th optional index goes into as(i + 2). For
// example, SUR.TXT with a SUR field gives as2 "nazwa" and as3 the SUR key, while SUR.TXT without
// that field lets as3 take the AS_CENA.TXT price key.
TEST_F(IndexCatalogueTest, OptionalStockIndexesAreNumberedInTheirOrderWhenTheirConditionsHold) {
  const std::vector<StockCase> cases = {
      {{}, "", {}, {"nazwa"}},
      {{}, "", {"KOD13"}, {"DESCEND(kod13)", "nazwa"}},
      {{"KOD13.PIC"}, "", {"KOD13"}, {"DESCEND(kod13)+mag+indeks", "nazwa"}},
      {{"KOD13.PIC"}, "HURT GRETOLA", {"KOD13"}, {"DESCEND(kod13+mag)", "nazwa"}},
      {{"GRETOLA.TXT"}, "", {"KOD13"}, {"DESCEND(kod13+mag)", "nazwa"}},
      {{"BUTY.TXT"}, "", {}, {"indeks+mag"}},
      {{"SUR.TXT"}, "", {"SUR"}, {"nazwa", "mag+sur+DTOS(data_pz)+STR(RECNO(),6)"}},
      {{"SUR.TXT", "SUR_MAG.TXT"}, "", {"SUR"}, {"nazwa", "sur+mag+indeks"}},
      {{"SUR.TXT", "AS_CENA.TXT"}, "", {}, {"nazwa", "mag+STR(cena2,7,2)"}},  // no SUR field
      {{"AS_GRUPA.TXT"}, "", {"T_W_O_K"}, {"nazwa", "t_w_o_k+mag+indeks"}},
      {{"AS_GRUPA.TXT", "ORVIKA.TXT", "AS_ATEST.TXT"}, "", {"T_W_O_K", "KOD13"},
       {"DESCEND(kod13)", "nazwa", "t_w_o_k+nazwa+mag+indeks", "atest+mag+indeks"}},
      {{"AS_CENA.TXT", "AS_ATEST.TXT"}, "", {}, {"nazwa", "mag+STR(cena2,7,2)"}},  // no certificate index
  };
  for (const StockCase& s : cases) {
    // Labels the case by its first key, its company and its first marker, so a failure shows which
    // case failed.
    SCOPED_TRACE(s.keys.front() + " " + s.company + (s.markers.empty() ? "" : " " + s.markers.front()));
    std::vector<FieldSpec> fields{{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}};
    for (const std::string& f : s.extra_fields) fields.push_back({f, 'C', 8, 0});
    // Conditions that see a marker exactly when its name is in the case's list.
    StructureConditions c([&](std::string_view m) {
      for (const std::string& x : s.markers)
        if (x == m) return true;
      return false;
    });
    c.set_company({s.company, "", "", ""});
    const std::vector<CatalogueIndex> indexes = optional_stock_indexes("24\\05", c, fields);
    ASSERT_EQ(indexes.size(), s.keys.size());
    for (std::size_t i = 0; i < indexes.size(); ++i) {
      EXPECT_EQ(indexes[i].file, "24\\05\\as" + std::to_string(i + 2));
      EXPECT_EQ(indexes[i].key, s.keys[i]);
    }
  }
}

TEST_F(IndexCatalogueTest, TheBarcodeAndSurCopiesAreMadeOnceBeforeTheirIndexes) {
  // KOD13REP.TXT and SUR_REP.TXT ask for the one-off copies, and the build removes them
  // afterwards, so the copies run only once.
  marker("KOD13REP.TXT");
  marker("SUR.TXT");
  marker("SUR_MAG.TXT");
  marker("SUR_REP.TXT");
  make_table("24\\05\\as", {{"MAG", 'C', 1, 0},
                            {"INDEKS", 'C', 8, 0},
                            {"NAZWA", 'C', 30, 0},
                            {"SUR", 'C', 8, 0},
                            {"KOD13", 'C', 13, 0},
                            {"KOD13DISP", 'C', 13, 0}});
  open_exclusive("24\\05\\as", "as", 2);
  // B is appended before A, so the top record can show that order 1 sorts them.
  for (const char* indeks : {"B", "A"}) {
    ASSERT_TRUE(DBAPPEND());
    FIELDPUT("MAG", Value("1"));
    FIELDPUT("INDEKS", Value(indeks));
    FIELDPUT("KOD13DISP", Value(std::string("590") + indeks));
  }
  const StructureConditions c;
  ASSERT_TRUE(build_catalogue_indexes("as", "24\\05", c));
  EXPECT_EQ(stored_key("24\\05\\as2"), "DESCEND(kod13)");
  EXPECT_EQ(stored_key("24\\05\\as4"), "sur+mag+indeks");
  EXPECT_FALSE(FILE_X("kod13rep.txt"));
  EXPECT_FALSE(FILE_X("sur_rep.txt"));
  EXPECT_EQ(INDEXORD(), 1);
  DBGOTOP();
  // Order 1 is "mag+indeks", so A comes first. Its KOD13 holds the KOD13DISP text "590A" padded to
  // 13 characters, and its SUR holds the INDEKS text padded to 8.
  EXPECT_EQ(FIELDGET("INDEKS").text(), "A       ");
  EXPECT_EQ(FIELDGET("KOD13").text(), "590A         ");
  EXPECT_EQ(FIELDGET("SUR").text(), "A       ");
  // as2 (barcode), as3 (name) and as4 (SUR) are attached behind the base index, four in all.
  for (int n = 1; n <= 4; ++n) EXPECT_FALSE(INDEXKEY(n).empty()) << n;
}

// as3 is never built, so the attaching stops after as2 and leaves as4 out, and order 3 reads
// empty.
TEST_F(IndexCatalogueTest, AttachingTakesTheStockIndexesAsFarAsTheyExistInOrder) {
  make_table("24\\05\\as", {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}, {"NAZWA", 'C', 30, 0}});
  open_exclusive("24\\05\\as", "as", 2);
  const StructureConditions c;
  ASSERT_TRUE(build_index({"24\\05\\as", "mag+indeks"}));
  ASSERT_TRUE(build_index({"24\\05\\as2", "nazwa"}));
  ASSERT_TRUE(build_index({"24\\05\\as4", "indeks+mag"}));  // after a gap: not attached
  ASSERT_TRUE(attach_catalogue_indexes("as", "24\\05", c));
  EXPECT_EQ(INDEXKEY(1), "mag+indeks");
  EXPECT_EQ(INDEXKEY(2), "nazwa");
  EXPECT_EQ(INDEXKEY(3), "");
  EXPECT_TRUE(handler.errors.empty());
}

// Only the listed companies and markers add STR(cena,10,2) to the buffer's key; KOD13.TXT alone
// does not.
TEST_F(IndexCatalogueTest, TheDocumentBufferKeyTakesThePriceForItsCompaniesAndMarkers) {
  struct BufferCase {
    std::string company;
    std::string marker;
    bool with_price;
  };
  for (const BufferCase& b : std::vector<BufferCase>{{"", "", false},
                                                      {"QMT SP", "", true},
                                                      {"BUTIK", "", true},
                                                      {"", "DD_CENA.TXT", true},
                                                      {"", "SAFIRA.TXT", true},
                                                      {"", "BELITA.TXT", true},
                                                      {"", "KOD13.TXT", false}}) {
    StructureConditions c([&](std::string_view m) { return m == b.marker; });
    c.set_company({b.company, "", "", ""});
    EXPECT_EQ(document_buffer_index("rob\\d01", c).key,
              b.with_price ? "mag+indeks+STR(cena,10,2)+lp" : "mag+indeks+lp")
        << b.company << b.marker;
  }
}

TEST_F(IndexCatalogueTest, NoweDdRecreatesTheBufferEmptyInRecordOrderWithItsRelationIntoStock) {
  // Station 7 makes the buffer rob\d07.
  publics().set("STACJA", 7);
  make_table("24\\05\\as", {{"MAG", 'C', 1, 0}, {"INDEKS", 'C', 8, 0}});
  open_exclusive("24\\05\\as", "as", 2);
  ASSERT_TRUE(build_index({"24\\05\\as", "mag+indeks"}));
  // The old buffer has no CENA field, so finding one afterwards shows that the buffer was made
  // again.
  make_table("rob\\d07", {{"MAG", 'C', 1, 0}});  // an old buffer with a document left in it
  // The second run starts with the record appended by the first, and LASTREC of 0 shows it was
  // emptied again. Area 4 and alias DD stay the same, and the index is attached but not made the
  // controlling order.
  for (int run = 0; run < 2; ++run) {
    ASSERT_TRUE(NOWE_DD());
    EXPECT_EQ(SELECT(), 4);
    EXPECT_EQ(ALIAS(), "DD");
    EXPECT_EQ(LASTREC(), 0u);
    EXPECT_EQ(INDEXORD(), 0);
    EXPECT_EQ(INDEXKEY(1), "mag+indeks+lp");
    EXPECT_GT(FIELDPOS("CENA"), 0);
    EXPECT_EQ(stored_key("rob\\d07"), "mag+indeks+lp");
    ASSERT_TRUE(DBAPPEND());
  }
  EXPECT_TRUE(handler.errors.empty());
}

TEST_F(IndexCatalogueTest, NoweDdReportsABufferHeldByAnotherOpen) {
  publics().set("STACJA", 7);
  ASSERT_TRUE(NOWE_DD());
  // Closes this run's own open, so only the other station's shared open holds rob\d07 when NOWE_DD
  // runs again.
  DBCLOSEAREA();
  auto other = other_station("rob\\d07", true);
  ASSERT_TRUE(other);
  EXPECT_FALSE(NOWE_DD());
}

}  // namespace
}  // namespace intra
