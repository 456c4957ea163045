/*
 * Ties the shared table loader to the armour file, so callers need not name a path.
 */
#pragma once

#include "game/shell/MasterTableBase.h"
#include "game/shell/SoubiMaster.h"

// Bougu: armour.
class BouguMasterTable : public MasterTableBase<SoubiMaster> {
public:
    static constexpr const char* FilePath = "Table/talvek - bougu_table";

    MasterLoadResult Load() { return MasterTableBase<SoubiMaster>::Load(FilePath); }
};
