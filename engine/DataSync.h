#pragma once

// Tells the platform that files of the data folder changed. On the desktop the files are
// already on disk; in the browser the data folder lives in memory and is copied to
// IndexedDB (one transaction for every changed file, so a closed tab never keeps half of
// a save), coalescing writes that come while a copy runs.
namespace DataSync {

void Written();

}  // namespace DataSync
