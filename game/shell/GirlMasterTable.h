/*
 * Loads the heroine rows from one fixed resource path through the shared table loader.
 */
#pragma once

#include "game/shell/GirlMaster.h"
#include "game/shell/MasterTableBase.h"

class GirlMasterTable : public MasterTableBase<GirlMaster> {
public:
    /* Passed without an extension, because the table reader adds ".csv" when it looks the file up. */
    static constexpr const char* FilePath = "Table/talvek - girls_table";

    MasterLoadResult Load() { return MasterTableBase<GirlMaster>::Load(FilePath); }
};
