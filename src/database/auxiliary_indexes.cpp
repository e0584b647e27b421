/*
 * Each function returns an index file name with its key text, and build_and_attach builds a list
 * of them over the selected table and attaches them. Three functions pick one of two key texts
 * from a boolean, and the excise counters' index takes its directory from the argument.
 */
#include "database/auxiliary_indexes.h"

#include "storage/table_operations.h"

namespace intra {

AuxiliaryIndex opak_index() { return {"opak", "mag"}; }
AuxiliaryIndex as_zb_index() { return {"as_zb", "kod13disp"}; }
AuxiliaryIndex as_zb2_index() { return {"as_zb2", "kod13"}; }
// DESCEND(DTOS(data)) puts the newest date first within one currency, so 2024-05-02 sorts before
// 2024-05-01.
AuxiliaryIndex wal_index() { return {"wal", "waluta+DESCEND(DTOS(data))"}; }
AuxiliaryIndex wal2_index() { return {"wal2", "DESCEND(DTOS(data))+waluta"}; }
AuxiliaryIndex dostawcy_index() { return {"dostawcy", "DESCEND(DTOS(data))"}; }
AuxiliaryIndex as_ex0_index() { return {"as_ex0", "jezyk"}; }
AuxiliaryIndex as_ex_index() { return {"as_ex", "jezyk+mag+indeks"}; }
// STR(RECNO(),6) orders entries that are equal in everything else by record number.
AuxiliaryIndex partia20_index() { return {"partia20", "mag+indeks+x+DESCEND(DTOS(data_p))+STR(RECNO(),6)"}; }
AuxiliaryIndex partia21_index() { return {"partia21", "mag+indeks+partia"}; }
AuxiliaryIndex rabat_index() { return {"hlp\\rabat", "odb+mag+indeks"}; }

AuxiliaryIndex order_lines_index(bool halbert) {
  // With HALBERT.TXT the key leaves out the date.
  return {"fv_zam\\dow1", halbert ? "odb+rd+nrd+lp" : "odb+rd+nrd+DTOS(data)+lp"};
}
AuxiliaryIndex order_headers_index(bool halbert) {
  return {"fv_zam\\dowod1", halbert ? "odb+rd+nrd" : "odb+rd+nrd+DTOS(data)"};
}
AuxiliaryIndex order_headers_index2(bool with_kier) {
  return {"fv_zam\\dowod2", with_kier ? "ww+kier+odb+rd+nrd" : "ww+odb+rd+nrd"};
}

AuxiliaryIndex advance_invoices_index1() { return {"fv_zal\\dowod1", "rd+nrd+odb+DTOS(data)"}; }
AuxiliaryIndex advance_invoices_index2() { return {"fv_zal\\dowod2", "odb+zam_rd+zam_nrd+DTOS(zam_data)"}; }
AuxiliaryIndex advance_invoices_index3() { return {"fv_zal\\dowod3", "DTOS(data)+rd+nrd"}; }
AuxiliaryIndex price_checker_index() { return {"weryfika\\tow", "kodpask"}; }
AuxiliaryIndex excise_counters_index(std::string_view hh) { return {std::string(hh) + "\\AKC", "rd+nrd"}; }
AuxiliaryIndex cmr_rd_index() { return {"cmr_rd", "rd+nrd+DTOS(data)"}; }
// The descending record number lists each customer's newest records first.
AuxiliaryIndex cmr_odb_index() { return {"cmr_odb", "odb+DESCEND(STR(RECNO(),5))"}; }
AuxiliaryIndex zebra_index() { return {"zebra", "jezyk+rodzaj"}; }

bool build_and_attach(std::initializer_list<AuxiliaryIndex> indexes) {
  bool built = true;
  // The build is called before `&& built`, so every index is attempted even after an earlier one
  // failed.
  for (const auto& index : indexes) built = DBCREATEINDEX(index.file, index.key) && built;
  // On any failure nothing is attached, and the previous order list stays.
  if (!built) return false;
  // Clearing first means only these indexes are attached afterwards, in the order given.
  ORDLISTCLEAR();
  for (const auto& index : indexes) ORDLISTADD(index.file);
  return true;
}

}  // namespace intra
