/*
 * One RunSettings per process, created on first call and shared by every reader.
 */
#include "runtime/run_settings.h"

namespace intra {

RunSettings& run_settings() {
  static RunSettings settings;
  return settings;
}

}  // namespace intra
