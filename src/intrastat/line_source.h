#pragma once
// The month's document lines as DocumentLine values: the only part of the
// declaration that reads the shared document, stock and contractor tables.
//
// The lines table is walked from its first record in its controlling order
// (and so the items come out as they always have). Each line that
// line_wanted (collect.h) takes is completed with its contractor (the
// register of its KTO: O area 3, D 103, P 104, F 203, indexed on the code),
// its document header (searched by RD + NRD on the header table's
// controlling index) and its product (stock table, area 2, indexed on
// store and product); a line partner_accepted rejects is dropped.
//
// Master data is read once and remembered for the run: before the walk
// of the lines (while no index read lock is kept), each whole table
// is read in record order, in blocks, and of each record only the fields
// used are kept (product by MAG + INDEKS: ATEST, PRODUCENT, OP, WAGA,
// WAGA_OPA; contractor by ODB in each register: NIP_KRAJ, KIER; document
// header by RD + NRD: S_Z, WALUTA, KURS), the first record of a key standing
// for it as the search on the table's index would find it. The declaration
// so reflects the master data as of the run, a consistent picture of the
// month. The lines themselves are read in blocks too, in the order of the
// lines table's index; nothing of them is kept.
//
// Two threads share the pass: the caller's walks the lines table (all the
// engine's work, its locks and its questions stay there) and hands the
// wanted lines on in batches, at most a few batches on the way; a second
// thread completes them from the remembered master data and gives them to
// the sink, in the walk's order. A failure of the sink ends the walk and is
// thrown again in the caller's thread.
#include <functional>
#include <span>

#include "intrastat/declaration.h"

namespace intra {

class WorkArea;

using LineSink = std::function<void(const DocumentLine&)>;
// Accepted lines a few at a time (their order kept), valid for the call.
using LineBatchSink = std::function<void(std::span<const DocumentLine* const>)>;

// Reads `lines` (its controlling order) with `headers`; calls `sink` for
// every accepted line, in order. The sink runs on a second thread (see
// above): it must not use the engine, the screen or the public variables.
void read_document_lines(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header, const LineSink& sink);
void read_document_line_batches(WorkArea& lines, WorkArea& headers, const DeclarationHeader& header,
                                const LineBatchSink& sink);

}  // namespace intra
