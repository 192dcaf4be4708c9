// skyqueue-soak: kills the game at random moments and checks what each kill left behind
// (soak.h). tools/soak builds and runs it; a short run is part of the test command.
#include "tools/soak_driver/soak.h"

#include <CLI/CLI.hpp>

#include <exception>
#include <iostream>
#include <random>

// Turns the command line into SoakSettings, hands them to RunSoak and reports the result. Problems
// go to stderr and the one summary line to stdout, so a script can read the summary alone. Exit
// code 1 means the soak ran and found something wrong; 2 means that the run range was refused or
// an exception stopped it.
int main(int argc, char** argv) {
    skyqueue::soak::SoakSettings settings;
    // Set before the options are registered, because capture_default_str copies the value of that
    // moment into the help text.
    settings.work = std::filesystem::temp_directory_path() / "skyqueue-soak";
    settings.seed = std::random_device{}();
    bool verbose = false;
    CLI::App app{"Plays the game headless against the local collector, kills it with SIGKILL at "
                 "random moments, and checks its files and events."};
    app.add_option("--game", settings.game, "The skyqueue program")->required();
    app.add_option("--work", settings.work,
                   "Folder for the data folder, journal and logs (emptied first)")
        ->capture_default_str();
    app.add_option("--kills", settings.kills, "How many times the game is killed")
        ->capture_default_str()
        ->check(CLI::Range(1, 100000));
    app.add_option("--seed", settings.seed, "Seed of the kill moments (default: random)");
    app.add_option("--min-run", settings.minRunSeconds, "Shortest life of a run, wall seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 600.0));
    app.add_option("--max-run", settings.maxRunSeconds, "Longest life of a run, wall seconds")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 600.0));
    app.add_option("--answer-delay", settings.answerDelaySeconds,
                   "Seconds the collector holds each answer")
        ->capture_default_str()
        ->check(CLI::Range(0.0, 10.0));
    app.add_flag("--verbose", verbose, "One line per run");
    CLI11_PARSE(app, argc, argv);
    // CLI::Range sees one option at a time, so the pair is compared here; RunSoak's uniform
    // distribution needs min <= max. Passing --min-run 3 alone stops here against the default
    // maximum of 2.
    if (settings.maxRunSeconds < settings.minRunSeconds) {
        std::cerr << "skyqueue-soak: --max-run is below --min-run\n";
        return 2;
    }
    if (verbose) {
        settings.log = &std::cerr;
    }
    // Printed before the soak starts, so the seed is known even if the run is cut short.
    std::cerr << "skyqueue-soak: seed " << settings.seed << ", work folder "
              << settings.work.string() << std::endl;
    try {
        const skyqueue::soak::SoakResult result = skyqueue::soak::RunSoak(settings);
        for (const std::string& problem : result.problems) {
            std::cerr << "skyqueue-soak: " << problem << '\n';
        }
        std::cout << skyqueue::soak::SummaryLine(result) << std::endl;
        return result.Ok() ? 0 : 1;
    } catch (const std::exception& error) {
        std::cerr << "skyqueue-soak: " << error.what() << '\n';
        return 2;
    }
}
