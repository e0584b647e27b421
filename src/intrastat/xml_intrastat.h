#pragma once
// XML_INTRASTAT: the declaration in the customs authority's IST XML format,
// written line by line to the printer output, which VIEW_DRUK points at
// the file intr_<type><MM>.xml:
//
//   register_intrastat_reports();                      // once, at start-up
//   VIEW_DRUK("XML_IntraStat", "intr_W03.xml");
//
// It reads the header's working values (M_EMAIL, M_NRWLASNY, M_KOD_UC,
// M_TYP, M_RODZAJ, M_RR, M_MM, M_NR_ZG, M_NR_WER, M_NODB, M_UODB, M_KODB,
// M_MODB, M_NIP, M_REGON, M_WYP_*), the totals M_WARTOSC and L_II, today's
// date, and the positions of the declaration table in work area 92, which
// is left selected on its first record. Every line ends with CR LF; text
// values are written in ISO-8859-2, as line 1 declares, with &, <, > and "
// as entities. Layout: docs/formats/ist_xml.md.
#include <string>
#include <string_view>

#include "intrastat/declaration.h"
#include "runtime/date.h"

namespace intra {

// The IST schema's namespace, as the customs chamber that published it gives it.
inline constexpr std::string_view kIstNamespace = "http://www.lodz.uc.gov.pl/Intrastat/IST-XML/xsd/ISTw1r1.xsd";

// The report routine's name VIEW_DRUK is given (any case finds it).
inline constexpr std::string_view kIstReportName = "XML_IntraStat";

void XML_INTRASTAT();

// The declaration's file text (ist_xml.h) written to the printer output, a
// line at a time; what XML_INTRASTAT writes after reading its inputs.
void write_ist_file(const Declaration& declaration);

// The declaration file of the run: "intr_" + M_TYP + STR2(M_MM) + ".xml"
// in the working directory (dispatches in March: intr_W03.xml).
std::string declaration_file_name();
std::string declaration_file_name(const DeclarationHeader& header);

// The date as yyyy-mm-dd, cut from its dd.mm.yyyy text ("    -  -  " for
// the empty date, as the cut gives).
std::string DATA_RMD(const Date& date);

// Puts XML_INTRASTAT into the table of report routines under "XML_IntraStat".
void register_intrastat_reports();

}  // namespace intra
