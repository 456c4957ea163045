#include "app/GameRun.h"

#include <cstdio>

int RunGame(const AppOptions& /*options*/) {
    std::fprintf(stderr, "vorlane: the game runtime is not built yet\n");
    return 1;
}
