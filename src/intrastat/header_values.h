#pragma once
// The working values of one declaration run: private variables of
// INTRASTAT, seen by name by the collection, the grouping and the XML
// file. They start from today's period, the company record (work area 1)
// and fixed defaults, and the stored header replaces most of them: a text
// field counts as filled in when its first character is not a blank.
#include "runtime/public_variables.h"

namespace intra {

// The system's proposal for the declarant's e-mail address (17 characters).
inline constexpr char kDefaultEmail[] = "info@intrastat.pl";

// Declares every working value (and the position count L_II) private in
// `scope` with its initial value.
void declare_working_values(PublicVariables::PrivateScope& scope);

// Takes the header record of the selected area (the header table) into
// the working values by their replacement rules.
void take_stored_header();

// Writes the working values into the header record of the selected area,
// each cut or padded to its field's width.
void store_header();

}  // namespace intra
