#include <emscripten.h>

#include "engine/DataSync.h"

// The page mounts the data folder on IndexedDB before the game starts and defines
// Module.vorlaneDataWritten (web/page.js), which copies what changed.
EM_JS(void, vorlane_data_written, (), {
    if (Module.vorlaneDataWritten) Module.vorlaneDataWritten();
});

namespace DataSync {

void Written() {
    vorlane_data_written();
}

}  // namespace DataSync
