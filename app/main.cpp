/*
 * Gathers the command line into one AppOptions and hands it to whichever part should run. The
 * options and the tool commands are all registered before parsing, which writes the values
 * straight into options. A tool command that has run ends the program with its own exit code;
 * otherwise the game starts with the same options.
 */
#include <CLI/CLI.hpp>

#include "app/AppOptions.h"
#include "app/GameRun.h"
#include "app/ToolCommands.h"

int main(int argc, char** argv) {
    CLI::App app{"Vorlane - a role-playing game for touch screens"};
    AppOptions options;
    app.add_option("--data-dir", options.dataDir,
                   "Folder of the save and settings (default: the user's data folder)");
    app.add_option("--assets", options.assetsDir,
                   "Folder whose maps, tables, pictures and sounds replace the shipped ones");
    app.add_option("--seed", options.seed, "Seed of the random generator");
    app.add_flag("--headless", options.headless, "Run without a window, on the virtual clock");
    app.add_option(
        "--script", options.script,
        "Driver script: run headless (- for standard input), or in the window once the game has started");
    app.add_option("--server", options.server, "URL of the online service (default: the embedded one)");
    app.add_option("--ca-file", options.caFile,
                   "Certificate authorities (PEM) trusted for the online service (default: the system's)");
    app.add_flag("--allow-plain-http", options.allowPlainHttp,
                 "Allow plain http to an online service that is not on this computer");
    RegisterToolCommands(app, options);

    // The macro returns from main itself on a parse error or --help, so nothing below runs then.
    CLI11_PARSE(app, argc, argv);

    int exitCode = 0;
    if (RunToolCommand(app, options, &exitCode)) return exitCode;
    return RunGame(options);
}
