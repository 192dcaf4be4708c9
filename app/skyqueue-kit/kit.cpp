/*
 * Parses the command line with CLI11 and runs the one command it names. Each subcommand's callback
 * only stores its work in a shared function object; RunKit calls that after parsing has succeeded.
 * This keeps the two kinds of failure apart: a parse error ends in exit code 2 before a command
 * has started, and a KitError from the command in exit code 1. The stored work refers to the local
 * Arguments, the streams and the file system by reference, so it must run before RunKit returns.
 */
#include "app/skyqueue-kit/kit.h"

#include "app/skyqueue-kit/events_commands.h"
#include "app/skyqueue-kit/funnel_commands.h"
#include "app/skyqueue-kit/iid_commands.h"
#include "app/skyqueue-kit/kit_error.h"
#include "app/skyqueue-kit/save_commands.h"
#include "app/skyqueue-kit/stream_log_sink.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <optional>
#include <ostream>

namespace skyqueue::kit {

namespace {

// Replaces the various codes CLI11 assigns to its parse errors.
constexpr int kUsageError = 2;

// Shared by all subcommands, which is possible because one command runs per call: file, for
// example, serves iid show, events dump and events write. The optional members tell an option that
// was not given from one given as empty text.
struct Arguments {
    std::string dataDir;
    std::string store;
    std::string key;
    std::string file;
    std::string body;
    std::string database;
    std::optional<std::string> html;
    std::optional<std::string> intValue;
    std::optional<std::string> floatValue;
    std::optional<std::string> boolValue;
    std::optional<std::string> stringValue;
};

void AddStoreOptions(CLI::App& command, Arguments& args, bool withKey) {
    command.add_option("--data-dir", args.dataDir, "The game's data folder")->required();
    command.add_option("--store", args.store, "Store name, as proto_demo_data")->required();
    if (withKey) {
        command.add_option("KEY", args.key, "Entry key")->required();
    }
}

// Resolves against the current directory and then removes dots by text alone, without following
// links: run from /work, saves/../kit.db becomes /work/kit.db.
std::filesystem::path Absolute(const std::string& path) {
    return std::filesystem::absolute(path).lexically_normal();
}

StoreLocation Location(const Arguments& args) {
    return {Absolute(args.dataDir), args.store};
}

// Relies on the option group of "save set", which demands exactly one of the four. The last line
// therefore reads stringValue without a test; a fifth kind needs its own branch above it. The
// conversion happens when the command runs, so a KitError from it gives exit code 1, not 2.
pulley::StoreValue SetValue(const Arguments& args) {
    if (args.intValue) {
        return ParseIntValue(*args.intValue);
    }
    if (args.floatValue) {
        return ParseFloatValue(*args.floatValue);
    }
    if (args.boolValue) {
        return ParseBoolValue(*args.boolValue);
    }
    return *args.stringValue;
}

} // namespace

int RunKit(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
           pulley::FileSystem& fileSystem) {
    Arguments args;
    // Set by the callback of the chosen command. It would be empty, and calling it would throw, if
    // a command line without a final subcommand were accepted, so the app and each group of
    // commands require exactly one.
    std::function<void()> run;

    CLI::App app{"skyqueue-kit: inspect and edit Sky Queue's save stores, event file and "
                 "installation id."};
    app.require_subcommand(1);

    CLI::App* save = app.add_subcommand("save", "Save stores of a data folder");
    save->require_subcommand(1);
    CLI::App* list = save->add_subcommand("list", "Print every entry: key, kind, value");
    AddStoreOptions(*list, args, false);
    list->callback([&] { run = [&] { SaveList(fileSystem, Location(args), out); }; });
    CLI::App* get = save->add_subcommand("get", "Print one entry's kind and value");
    AddStoreOptions(*get, args, true);
    get->callback([&] { run = [&] { SaveGet(fileSystem, Location(args), args.key, out); }; });
    CLI::App* set = save->add_subcommand("set", "Set one entry and save the store");
    AddStoreOptions(*set, args, true);
    CLI::Option_group* value = set->add_option_group("value", "The value, one of");
    value->add_option("--int", args.intValue, "A 32-bit integer");
    value->add_option("--float", args.floatValue, "A 32-bit float");
    value->add_option("--bool", args.boolValue, "true or false");
    value->add_option("--string", args.stringValue, "A string");
    // Exactly one: neither a missing value nor two at once gets past the parser.
    value->require_option(1);
    set->callback(
        [&] { run = [&] { SaveSet(fileSystem, Location(args), args.key, SetValue(args)); }; });
    CLI::App* remove = save->add_subcommand("remove", "Remove one entry and save the store");
    AddStoreOptions(*remove, args, true);
    remove->callback([&] { run = [&] { SaveRemove(fileSystem, Location(args), args.key); }; });

    CLI::App* iid = app.add_subcommand("iid", "The installation identifier");
    iid->require_subcommand(1);
    CLI::App* show = iid->add_subcommand("show", "Print the identifier held in an id file");
    show->add_option("FILE", args.file, "An installation id file")->required();
    show->callback([&] { run = [&] { IidShow(fileSystem, Absolute(args.file), out); }; });
    CLI::App* iidGet = iid->add_subcommand("get", "Read the identifier, or create it, as the game");
    iidGet->add_option("--data-dir", args.dataDir, "The game's data folder")->required();
    iidGet->callback([&] { run = [&] { IidGet(fileSystem, Absolute(args.dataDir), out); }; });

    CLI::App* events = app.add_subcommand("events", "The event file of the persisted events");
    events->require_subcommand(1);
    CLI::App* dump = events->add_subcommand("dump", "Print the stored events as the JSON body");
    dump->add_option("FILE", args.file, "An event file (event-storage-path-4.dat)")->required();
    dump->callback([&] { run = [&] { EventsDump(fileSystem, Absolute(args.file), out); }; });
    CLI::App* write = events->add_subcommand("write", "Write an event file from a JSON body");
    write->add_option("--from", args.body, "A batch body: {\"events\":[...]}")->required();
    write->add_option("FILE", args.file, "The event file to write")->required();
    write->callback(
        [&] { run = [&] { EventsWrite(fileSystem, Absolute(args.body), Absolute(args.file)); }; });

    CLI::App* funnel = app.add_subcommand("funnel", "The level funnel of a collector database");
    funnel->add_option("--db", args.database, "The database of skyqueue-collector --db")
        ->required();
    funnel->add_option("--html", args.html, "Also write the funnel as a page of charts");
    funnel->callback([&] {
        run = [&] {
            // Stays empty without --html, which tells RunFunnel to print the table only.
            std::optional<std::filesystem::path> page;
            if (args.html) {
                page = Absolute(*args.html);
            }
            RunFunnel(fileSystem, Absolute(args.database), page, out);
        };
    });

    // The help request is itself a ParseError in CLI11, so it has to be caught first; otherwise
    // asking for help would return the usage error code.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& help) {
        return app.exit(help, out, err);
    } catch (const CLI::ParseError& error) {
        // Called for the message it prints; its return value is dropped in favour of kUsageError.
        app.exit(error, out, err);
        return kUsageError;
    }

    // Created only after parsing and kept until RunKit returns, so it spans the whole run of the
    // command.
    ScopedStreamLog log(err);
    // Only KitError becomes a message and exit code 1. Other exceptions pass on to the caller, so
    // commands must convert the failures they expect.
    try {
        run();
    } catch (const KitError& error) {
        err << "skyqueue-kit: " << error.what() << "\n";
        return 1;
    }
    return 0;
}

} // namespace skyqueue::kit
