/*
 * Asks the platform for the device's address and turns the decision into SetActive; Leave does not
 * touch the target.
 */
#include "engine/GameObject.h"
#include "engine/Platform.h"
#include "game/shell/IPCheck.h"

void IPCheck::CheckIP(GameObject& target) {
    switch (Decide(Platform::NetworkAddress())) {
        case Decision::Show:
            target.SetActive(true);
            break;
        case Decision::Hide:
            target.SetActive(false);
            break;
        case Decision::Leave:
            break;
    }
}
