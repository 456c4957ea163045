/*
 * Runs six table loads and reduces their results to one bool and the first failure's text.
 */
#include "game/shell/MasterTables.h"

bool MasterTables::Load(std::string* error) {
    // All six loads run, left to right, even after one has failed.
    const MasterLoadResult results[] = {buki.Load(),  bougu.Load(), enemies.Load(),
                                        akuse.Load(), girls.Load(), bosses.Load()};
    for (const MasterLoadResult& r : results) {
        if (!r.ok) {
            if (error && error->empty()) *error = r.error;
            return false;
        }
    }
    return true;
}
