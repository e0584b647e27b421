#pragma once
// The viewer's keys that reach other subsystems (printing, the PDF file,
// the editor and the calculator), connected by the entry routine, which is
// the one place above all of them.
namespace intra {

void connect_viewer_services();

}  // namespace intra
