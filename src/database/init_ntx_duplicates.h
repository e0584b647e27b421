#pragma once
// AS_DUBLOWANE: duplicate stock records merged. The stock table `as` is
// open exclusively in the selected area with HH\as ("mag+indeks")
// controlling. Every record whose MAG + INDEKS equals the record's before
// it in that order is written on the console (MAG INDEKS NAZWA), deleted,
// and its quantities N_BO_I, N_P_I, N_R_I, B_BO_I, B_P_I, B_R_I, B_R_I_SD
// (when present) and ILOSC added to the first record of its key. The first
// record's CENA_01 becomes the B_BO_I-weighted mean of the two prices,
// NEWROUND(.., 4), taken with its B_BO_I before the addition, unless the
// two B_BO_I sum to 0 (then it keeps its price).
namespace intra {

void AS_DUBLOWANE();

}  // namespace intra
