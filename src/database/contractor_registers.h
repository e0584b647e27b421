#pragma once
// The contractor registers zo (area 3), zd (103), zp (104), zf (203) and
// zn (204), opened one after the other with their structure upgrades:
//
//   - each is opened shared with 1 try ("Plik " + path + " niedostepny",
//     false);
//   - when zo lacks something of its current structure (zo_upgrade_needed)
//     the company lock is taken (company_lock.h), and while it is held
//     every register is rebuilt to its current structure;
//   - a start argument beginning with "3" rebuilds every register too;
//   - zo is also rebuilt, lock or no lock, when marker NODB2.TXT exists and
//     it has no NODB2 (when another workstation holds zo then, the rebuild
//     ends the program with its reopen message);
//   - each is left open shared with its index files attached;
//   - after zn the lock is given back.
//
// A rebuild merges HH\<name>_2.DBF with the start argument "3" for zo, zd
// and zp (structure_rebuild.h).
namespace intra {

bool open_contractor_registers();

}  // namespace intra
