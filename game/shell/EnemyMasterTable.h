/*
 * Supplies the EnemyMaster row type and the path; the reading itself is left to the base.
 */
#pragma once

#include "game/shell/EnemyMaster.h"
#include "game/shell/MasterTableBase.h"

class EnemyMasterTable : public MasterTableBase<EnemyMaster> {
public:
    static constexpr const char* FilePath = "Table/talvek - enemy_table";

    MasterLoadResult Load() { return MasterTableBase<EnemyMaster>::Load(FilePath); }
};
