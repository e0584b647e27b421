#pragma once
// Collection of the declared month's goods lines into declaration items.
//
// MM_INTRASTAT reads the working values M_TYP ("W" dispatches, "P" arrivals),
// M_MM, M_RR, M_RD (document-kind filter "FV,WZ,..."), M_KIER (direction
// filter) and the session values STACJA and HH from publics(). It fills the
// station's item work table rob\euro<NN> (area 92, alias "euro", in its index
// order) and opens the product code memory intra\euro_as (area 91). On a
// missing or busy table it shows the message, waits a second and returns
// false; the caller's work area is current again either way.
namespace intra {

bool MM_INTRASTAT();

// The item finishing run after a successful collection: discount items lose
// quantity and value, every other item gets its net mass (FUN_MASA), then the
// product code memory is refreshed from the items and area 91 is closed.
// Works on areas 92 and 91 as MM_INTRASTAT left them; the caller's work area
// is current again afterwards.
void finish_items();

}  // namespace intra
