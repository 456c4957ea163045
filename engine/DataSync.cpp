#include "engine/DataSync.h"

namespace DataSync {

void Written() {}

}  // namespace DataSync
