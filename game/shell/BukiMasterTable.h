/*
 * Ties the shared table loader to the weapon file, so callers need not name a path.
 */
#pragma once

#include "game/shell/MasterTableBase.h"
#include "game/shell/SoubiMaster.h"

// Buki: weapon.
class BukiMasterTable : public MasterTableBase<SoubiMaster> {
public:
    static constexpr const char* FilePath = "Table/talvek - buki_table";

    MasterLoadResult Load() { return MasterTableBase<SoubiMaster>::Load(FilePath); }
};
