#pragma once
// The index files of the auxiliary tables and their key texts. The key
// text is stored in the index file and evaluated by every program that
// opens it, so each one is written exactly as the other programs expect.
// File names are relative to the working directory, except the excise
// counters' index, which lies in the month directory.
#include <initializer_list>
#include <string>
#include <string_view>

namespace intra {

struct AuxiliaryIndex {
  std::string file;
  std::string key;
};

AuxiliaryIndex opak_index();
AuxiliaryIndex as_zb_index();
AuxiliaryIndex as_zb2_index();
AuxiliaryIndex wal_index();
AuxiliaryIndex wal2_index();
AuxiliaryIndex dostawcy_index();
AuxiliaryIndex as_ex0_index();
AuxiliaryIndex as_ex_index();
AuxiliaryIndex partia20_index();
AuxiliaryIndex partia21_index();
AuxiliaryIndex rabat_index();
// Orders: the keys differ with marker HALBERT.TXT.
AuxiliaryIndex order_lines_index(bool halbert);
AuxiliaryIndex order_headers_index(bool halbert);
// Only with HALBERT.TXT; `with_kier` when the headers have KIER.
AuxiliaryIndex order_headers_index2(bool with_kier);
AuxiliaryIndex advance_invoices_index1();
AuxiliaryIndex advance_invoices_index2();
AuxiliaryIndex advance_invoices_index3();
AuxiliaryIndex price_checker_index();
AuxiliaryIndex excise_counters_index(std::string_view hh);  // HH\AKC
AuxiliaryIndex cmr_rd_index();
AuxiliaryIndex cmr_odb_index();
AuxiliaryIndex zebra_index();

// Builds each index over the table of the selected area, then attaches
// them all in the order given (the first controls). False when one could
// not be built.
bool build_and_attach(std::initializer_list<AuxiliaryIndex> indexes);

}  // namespace intra
