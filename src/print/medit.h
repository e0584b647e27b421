#pragma once
// MEDIT: a print file corrected by hand before it is printed or turned
// into a PDF. The whole file is edited full screen; F5 prints the current
// text and editing goes on at the same place, Alt+P leaves and makes the
// PDF, Esc leaves. On leaving, the text is always saved.
//
// The editor (screen/text_editor.h) calls MEMOFUNC before it acts on each
// key and when it is idle; MEMOFUNC shows the line and column on row 24
// and turns Esc, F5 and Alt+P into save-and-leave, so the edited text is
// always in CTXT when the editor returns.
#include <string>

#include "print/print_file_charset.h"

namespace intra {

// The values of one editing run.
struct MeditRun {
  std::string PCFILENAME;  // the file being edited
  std::string CTXT;        // the text, lines separated by CR LF
  bool BYLO_F5 = false;    // print as soon as the editor is entered again
  bool BYLO_ALT_P = false; // make the PDF after saving
  int LROW = 1;            // text line and column when F5 was pressed
  int LCOL = 0;
  int OROW = 0;            // screen row and column of the cursor at the last MEMOFUNC
  int OCOL = 0;
  bool PIERWSZY = true;    // until the first MEMOFUNC of the run
  // The file's own character set: the text is edited in code page 852 and
  // saved back in it (print_file_charset.h).
  PrintFileCharset charset = PrintFileCharset::Cp852;
};
MeditRun& medit_run();

// Edits `file` (created holding CR LF and 0x1A when missing). True.
bool MEDIT(const std::string& file);
// The same for a file whose character set is known (a copy the viewer made
// of a file it opened): the set is not read from the file's first line.
bool MEDIT(const std::string& file, PrintFileCharset charset);
// The editor's hook: 0 to act on the key as usual, 23 to save and leave.
int MEMOFUNC(int mode, int line, int column);

}  // namespace intra
