/*
 * Stores the run's ForeignOpens check as a global pointer, null until one is installed.
 */
#include "storage/foreign_opens.h"

namespace intra {
namespace {
ForeignOpens* g_foreign_opens = nullptr;
}

ForeignOpens* foreign_opens() { return g_foreign_opens; }
void set_foreign_opens(ForeignOpens* opens) { g_foreign_opens = opens; }

}  // namespace intra
