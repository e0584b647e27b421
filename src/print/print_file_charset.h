#pragma once
// The character set of a print file's text. Print files are code page 852,
// the database's own, and whatever shows, prints or converts one reads it
// so. The one exception is a file whose first line is an XML prolog that
// declares encoding="ISO-8859-2": the IST declaration, kept in the encoding
// the customs authority reads. Such a file is read through a view that
// gives its bytes in code page 852 (one byte for one, so offsets hold), so
// the viewer, both printers and the PDF writer show its Polish letters;
// the editor writes the text back in the file's own encoding. The viewer
// decides a file's character set once, when it opens it; the copies it
// makes carry that decision: the prepared copies for printing are written
// in code page 852, and the copy Alt+W edits is edited in the file's set.
//
//   std::unique_ptr<File> in = as_cp852(fs.open(name, OpenMode::Read));
#include <memory>
#include <string>
#include <string_view>

#include "storage/file_system.h"

namespace intra {

enum class PrintFileCharset { Cp852, Iso88592 };

// The character set the file's first bytes declare.
PrintFileCharset charset_of_start(std::string_view first_bytes);
// The same read from the open file (its first 256 bytes).
PrintFileCharset print_file_charset(File& file);

// The file itself when it is code page 852; else a view of it whose reads
// give code page 852. nullptr stays nullptr.
std::unique_ptr<File> as_cp852(std::unique_ptr<File> file);
// The same for a file whose character set is already known: decided when
// the file was opened for viewing, and handed on to every copy made from
// it, whose own first line (printer codes, a report name) proves nothing.
std::unique_ptr<File> as_cp852(std::unique_ptr<File> file, PrintFileCharset charset);

// A text of the file's character set in code page 852, and back.
std::string to_cp852(PrintFileCharset charset, std::string_view text);
std::string from_cp852(PrintFileCharset charset, std::string_view text);

}  // namespace intra
