#pragma once
// INTRASTAT: the program's one screen and the whole declaration run. The
// header form (stored in intra\intra.dbf for the next run), the collection
// of the month's goods lines (MM_INTRASTAT) and their finishing, the
// grouping into positions, the IST XML file intr_<type><MM>.xml written and
// shown through VIEW_DRUK("XML_IntraStat", ...), and, when the marker file
// SCALAJ.TXT is there and the user agrees, the merge with another
// installation's declaration. The working values are private variables of
// the run (header_values.h), read by the form, the viewer's report routine
// and the merge; the declaration itself runs on values (declaration_run.h),
// the same core `intrastat declare` runs.
//
// The report routine must be registered first (register_intrastat_reports()).
namespace intra {

// How a declaration run ended. Failed: the header table stayed busy, the
// collection failed, the declaration table could not be opened after
// grouping, or a merge asked for could not be made (each has shown its
// message). Left: the form was left with Esc, nothing stored.
enum class DeclarationEnd { Completed, Left, Failed };

DeclarationEnd declaration_screen();

// True after a complete run (declaration_screen() gave Completed).
bool INTRASTAT();

}  // namespace intra
