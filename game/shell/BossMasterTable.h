/*
 * Ties the BossMaster row type to its path, so callers load it without arguments.
 */
#pragma once

#include "game/shell/BossMaster.h"
#include "game/shell/MasterTableBase.h"

class BossMasterTable : public MasterTableBase<BossMaster> {
public:
    static constexpr const char* FilePath = "Table/talvek - boss_table";

    MasterLoadResult Load() { return MasterTableBase<BossMaster>::Load(FilePath); }
};
