// vorlane-sim: plays lives headless on the game's own formulas over the shipped tables and
// maps, and prints per life the level, best level, bosses, days, gold and win rate per floor.
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "tools/sim/SimPanel.h"
#include "tools/sim/SimReport.h"

// Settles the options first, then loads prices, tables and the floor chain, and runs the simulator
// last. An unknown policy or a link without '=' returns 2; tables that fail to load, an empty main
// chain or a panel that does not start return 1. Parsing errors and --help leave through
// CLI11_PARSE with the library's own code.
int main(int argc, char** argv) {
    // Standard output carries the report alone: every library's log lines go to standard
    // error (the embedded backend's storage writes through spdlog's default logger).
    spdlog::set_default_logger(spdlog::stderr_color_mt("sim"));
    CLI::App app{"Balance simulator: plays lives on the game's formulas, tables and maps"};
    Sim::Options opt;
    std::string policy = "greedy", assets = VORLANE_SOURCE_ASSETS, entry, hidden;
    bool json = false;
    // Exits the level designer still has to place: the field's last starter floor and its
    // first hidden floor lead on into the generated chain.
    std::vector<std::string> links = {"Floor3=Floor4", "Uramen1=Uramen2"};
    app.add_option("--lives", opt.lives, "Lives to play")->check(CLI::Range(1, 100000));
    app.add_option("--seed", opt.seed, "Seed of the game's random generator");
    app.add_option("--policy", policy, "greedy, attack or cautious");
    app.add_option("--samples", opt.samples, "Fights per win-chance estimate")->check(CLI::Range(1, 1000));
    app.add_option("--assets", assets, "Resource root holding Table/ and maps/");
    app.add_option("--entry", entry, "First floor of the main chain (default: the town's way down)");
    app.add_option("--hidden-entry", hidden,
                   "First floor of the hidden side (default: the town's hidden entrance)");
    // Links given on the command line replace the two defaults above, so a caller who still wants
    // those must repeat them.
    app.add_option("--link", links, "Exit to add when a map lacks it: FROM=TO[:POINT[:CHECKLEVEL]]");
    bool panel = false;
    app.add_flag("--panel", panel,
                 "Fight every battle on the real battle panel of the headless game (slower; the estimates "
                 "stay on the simulator's frame loop)");
    app.add_flag("--json", json, "Print JSON");
    CLI11_PARSE(app, argc, argv);
    if (!Sim::ParsePolicy(policy, &opt.policy)) {
        std::fprintf(stderr, "unknown policy %s\n", policy.c_str());
        return 2;
    }
    Log::SetQuiet(true);
    Paths::SetAssetRoots({assets});
    std::string error;
    // Unlike the tables below, prices that cannot be read only cause a message, and the run goes
    // on.
    if (!Sim::LoadLotteryCosts(assets + "/Table/scene_values.json", &opt.lottery, &error)) {
        std::fprintf(stderr, "lottery: %s (the default prices are used)\n", error.c_str());
    }
    Sim::Tables tables;
    if (!Sim::LoadTables(tables, &error)) {
        std::fprintf(stderr, "tables: %s\n", error.c_str());
        return 1;
    }
    std::vector<Sim::Link> parsed;
    // Uramen1=Uramen2:3:50 splits at '=' into from Uramen1 and the rest; the first colon ends to
    // at Uramen2, and the next splits 3:50 into point 3 and checkLevel 50.
    for (const std::string& l : links) {
        Sim::Link link;
        const auto eq = l.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "--link %s: expected FROM=TO\n", l.c_str());
            return 2;
        }
        link.from = l.substr(0, eq);
        std::string rest = l.substr(eq + 1);
        const auto c1 = rest.find(':');
        // Without a colon c1 is npos, so substr takes the whole rest, and point and checkLevel
        // keep Link's defaults.
        link.to = rest.substr(0, c1);
        if (c1 != std::string::npos) {
            const std::string nums = rest.substr(c1 + 1);
            const auto c2 = nums.find(':');
            // atoi gives 0 for text that is not a number, so an empty POINT, as in A=B::50, sets
            // point to 0 and the level is still read.
            link.point = std::atoi(nums.substr(0, c2).c_str());
            if (c2 != std::string::npos) link.checkLevel = std::atoi(nums.substr(c2 + 1).c_str());
        }
        parsed.push_back(link);
    }
    const Sim::Chain chain = Sim::LoadChain(std::filesystem::path(assets) / "maps", entry, hidden, parsed);
    // Map errors are only listed; the run stops when the main chain came out empty.
    for (const std::string& e : chain.errors) std::fprintf(stderr, "maps: %s\n", e.c_str());
    if (chain.main.empty()) {
        std::fprintf(stderr, "maps: no floor chain found under %s/maps\n", assets.c_str());
        return 1;
    }
    // Declared before sim so that it is destroyed after it: the hook inside sim points to this
    // object.
    std::unique_ptr<Sim::PanelFights> fights;
    if (panel) {
        if (assets != VORLANE_SOURCE_ASSETS) {
            std::fprintf(stderr,
                         "--panel plays the shipped maps and tables; --assets is not used for its battles\n");
        }
        fights = std::make_unique<Sim::PanelFights>(opt.seed);
        if (!fights->Ok()) {
            std::fprintf(stderr, "panel: %s\n", fights->Error().c_str());
            return 1;
        }
        Log::SetQuiet(true);
    }
    // sim keeps references to tables and chain, so both must live as long as it does.
    Sim::Simulator sim(tables, chain, opt);
    if (fights) sim.SetFightHook(fights->Hook());
    const auto lives = sim.Run();
    // The text report already ends in a newline; the JSON dump does not, so one is added. The
    // temporary string lives until fputs returns.
    std::fputs((json ? Sim::JsonReport(lives, opt) + "\n" : Sim::TextReport(lives)).c_str(), stdout);
    return 0;
}
