#pragma once
// INIT_DBF: opens every table of the working month, and the company's
// tables of the working directory, each in its fixed work area under its
// fixed alias with its index files (table_catalogue.h), bringing the
// contractor registers up to date on the way (contractor_registers.h).
//
//   if (!INIT_DBF()) { OUT_NET(); return 0; }   // its message has been shown
//
// True when every table is open. False when a table could not be opened
// ("Plik " + path + " niedostepny"), or when it handed over to the index
// rebuild (index_rebuild_handover.h) and that failed. A company table that
// cannot be opened shared ("Musisz zaczekac"), a rebuilt table that cannot
// be reopened and a company lock that cannot be given back ("Mam problemy
// z wejsciem") end the program (QuitProgram) after their message.
//
// It sets M_DBF (""), PLIK (the station's print file) and HH (the month
// directory of firma->BMR).
#include "database/call_site.h"

namespace intra {

bool INIT_DBF(CallSite caller = CallSite::here());

}  // namespace intra
