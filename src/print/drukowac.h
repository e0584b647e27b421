#pragma once
// DRUKOWAC: the printer-ready prompt before every printout, in the dialog
// rectangle (rows 15 to 20, columns 30 to 72), left on the screen for the
// caller to repaint. A key answers it (a space typed ahead answers it at
// once and stays waiting); Esc cancels. With the marker file LPT.TXT, Tab
// offers the choice of port LPT1 or LPT2 (kept in M_LPT for the run) and
// MOJSET_LPT points the raw output device at it. The printer then counts
// as ready when the default printer is (ISPRINTER), when the port chosen
// is LPT2, or when the marker file DRUKUJ.TXT exists; otherwise
// "DRUKARKA NIE JEST GOTOWA" waits for another key, and the printer's
// state at that moment decides.
namespace intra {

// True when printing may start.
bool DRUKOWAC();
// Applies the port choice; always true.
bool MOJSET_LPT();

}  // namespace intra
