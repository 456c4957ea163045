/*
 * Ties the shared table loader to the accessory file, so callers load it without naming a path.
 */
#pragma once

#include "game/shell/AkuseMaster.h"
#include "game/shell/MasterTableBase.h"

// Akuse: accessory.
class AkuseMasterTable : public MasterTableBase<AkuseMaster> {
public:
    static constexpr const char* FilePath = "Table/talvek - akuse_table";

    MasterLoadResult Load() { return MasterTableBase<AkuseMaster>::Load(FilePath); }
};
