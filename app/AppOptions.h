#pragma once

#include <cstdint>
#include <optional>
#include <string>

// Options shared by every mode of the vorlane executable.
struct AppOptions {
    std::string dataDir;                // empty: the user's data folder
    std::string assetsDir;              // a folder whose files replace shipped ones of the same name
    std::optional<std::uint64_t> seed;  // the global random generator's seed (tests, driver)
    bool headless = false;              // run without a window on the virtual clock
    std::string script;                 // driver script; "-" reads standard input
    std::string server;                 // online service URL; empty: the embedded default
    std::string caFile;                 // certificate authorities trusted for the service (PEM)
    bool allowPlainHttp = false;        // plain http to a service that is not on this computer
};
