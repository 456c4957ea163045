/*
 * Clears the shell's global state between runs by delegating to the classes' own ResetStatics,
 * with the SaveData singleton dropped last.
 */
#include "game/shell/ShellStatics.h"

#include "game/shell/CommonCanvas.h"
#include "game/shell/GameMasterStatics.h"
#include "game/shell/Header.h"
#include "game/shell/Pool.h"
#include "game/shell/SaveData.h"
#include "game/shell/SoundManager.h"
#include "game/shell/TitleMaster.h"

void ResetShellStatics() {
    CommonCanvas::ResetStatics();
    Header::ResetStatics();
    SoundManager::ResetStatics();
    Pool::ResetStatics();
    TitleMaster::ResetStatics();
    // Assigned directly, not through a ResetStatics call, so another static added to
    // GameMasterStatics needs its own line here.
    GameMasterStatics::s_StartPointNumber = 0;
    SaveData::DropInstance();
}
