/*
 * Recognises the embedded default by the concrete type of the client in use.
 */
#include "game/afterlife/OfflineNote.h"

#include "game/afterlife/EmbeddedBackendClient.h"
#include "game/afterlife/MbaasManager.h"

std::string OfflineNote::Current() {
    return dynamic_cast<EmbeddedBackendClient*>(&MbaasManager::Client()) ? kText : "";
}
