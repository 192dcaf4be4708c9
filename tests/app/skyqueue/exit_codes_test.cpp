// The real skyqueue program, given bad input of every kind: each exits with its documented code
// (app/skyqueue/exit_codes.h, README.md) and says why in one line.
#include "app/skyqueue/exit_codes.h"
#include "tests/support/program_run.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/source_content.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifndef SKYQUEUE_BINARY
#define SKYQUEUE_BINARY ""
#endif

namespace skyqueue {
namespace {

namespace fs = std::filesystem;
using pulley::testing::Quoted;

// Runs the program from outside and looks at its exit code, output and error text. gtest builds a
// new fixture for each test, so the scratch folder is shared by the rows of one table but not
// between tests.
class ExitCodes : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a path there is nothing to run. Skipping in SetUp also keeps the test body from
        // running, so such a build reports skipped tests instead of failed ones.
        if (std::string(SKYQUEUE_BINARY).empty()) {
            GTEST_SKIP() << "built without the path of the skyqueue program";
        }
    }

    /// A headless, offline run of a few frames, plus `arguments`; its data folder is in the
    /// scratch folder unless `arguments` names one.
    pulley::testing::ProgramRun Run(const std::string& arguments) const {
        std::string base = "--headless --offline --quiet --frames 3 ";
        // A plain text search for the flag, so a case that names its own data folder does not pass
        // --data-dir twice.
        if (arguments.find("--data-dir") == std::string::npos) {
            base += "--data-dir " + Quoted((scratch.Path() / "data").string()) + " ";
        }
        return pulley::testing::RunProgram(SKYQUEUE_BINARY, base + arguments);
    }

    /// A copy of the shipped content, changed by `change`; returns its --content argument.
    std::string Content(const std::function<void(const fs::path&)>& change) const {
        // The folder has the same name on each call, and fs::copy without an overwrite option
        // fails on files that already exist. An earlier copy must be removed before the next call.
        // `change` gets the copy, so the source content stays as it was.
        const fs::path folder = scratch.Path() / "content";
        fs::copy(pulley::testing::SourceContentFolder(), folder, fs::copy_options::recursive);
        change(folder);
        return "--content " + Quoted(folder.string());
    }

    std::string File(const std::string& name, const std::string& text) const {
        const fs::path path = scratch.Path() / name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed on. Writing the same name again replaces the earlier text, as
        // the two settings.json rows do.
        std::ofstream(path, std::ios::binary) << text;
        return Quoted(path.string());
    }

    pulley::testing::ScratchFolder scratch;
};

/// `levels` nested objects as one template's root.
std::string DeepTemplate(int levels) {
    // For 3 levels the loops run twice each: two objects are opened with "children", the innermost
    // has a name alone, and two "]}" close them again. The last brace closes the object around
    // "root".
    std::string text = R"({"root": )";
    for (int i = 1; i < levels; ++i) {
        text += R"({"name": "L", "children": [)";
    }
    text += R"({"name": "L"})";
    for (int i = 1; i < levels; ++i) {
        text += "]}";
    }
    return text + "}";
}

TEST_F(ExitCodes, EveryBadInputExitsWithItsCodeAndOneLine) {
    struct Case {
        const char* what;
        // A function, not a string, so that a row's files are written when its turn comes. Built
        // with the table, all the content copies would land in the same folder at once.
        std::function<std::string()> arguments;
        int code;
        /// Part of the one line printed.
        std::string says;
    };
    // Flags, settings and the data folder give kBadInput; faults inside the content folder, or its
    // absence, give kBadContent. The last row names an existing folder as the report, which cannot
    // be opened as a file for writing.
    const std::vector<Case> cases = {
        {"an unknown flag", [] { return "--frobnicate"; }, exit_codes::kBadInput, "--frobnicate"},
        {"a flag without its value", [] { return "--report"; }, exit_codes::kBadInput, "--report"},
        {"no frames", [] { return "--frames 0"; }, exit_codes::kBadInput, "--frames"},
        {"a frame time that is not a number", [] { return "--fixed-dt nan"; },
         exit_codes::kBadInput, "--fixed-dt"},
        {"a skill that is not a number", [] { return "--autoplay --levels 1 --skill nan"; },
         exit_codes::kBadInput, "--skill"},
        {"an excluded pair", [] { return "--realtime --fixed-dt 0.1"; }, exit_codes::kBadInput,
         "--realtime"},
        {"a settings file that is not JSON",
         [this] { return "--settings " + File("settings.json", "{"); }, exit_codes::kBadInput,
         "settings.json"},
        {"a setting of the wrong type",
         [this] { return "--settings " + File("settings.json", R"({"AndroidSdkInt": "thirty"})"); },
         exit_codes::kBadInput, "AndroidSdkInt"},
        {"a data folder that is a file", [this] { return "--data-dir " + File("data-file", ""); },
         exit_codes::kBadInput, "data-file"},
        {"no content folder",
         [this] { return "--content " + Quoted((scratch.Path() / "none").string()); },
         exit_codes::kBadContent, "none"},
        {"a template that is not JSON",
         [this] {
             return Content(
                 [](const fs::path& c) { std::ofstream(c / "templates/broken.json") << "{"; });
         },
         exit_codes::kBadContent, "broken.json"},
        {"a template ten thousand levels deep",
         [this] {
             // Such nesting can exhaust the stack of a reader that recurses once per level. The
             // program has to refuse it with a code and a line naming the file; a crash would give
             // neither.
             return Content([](const fs::path& c) {
                 std::ofstream(c / "templates/deep.json") << DeepTemplate(10000);
             });
         },
         exit_codes::kBadContent, "deep.json"},
        {"no first scene",
         [this] { return Content([](const fs::path& c) { fs::remove(c / "scenes/first.json"); }); },
         exit_codes::kBadContent, "first"},
        {"a materials file that is not JSON",
         [this] {
             return Content(
                 [](const fs::path& c) { std::ofstream(c / "materials/game.json") << "{broken"; });
         },
         exit_codes::kBadContent, "game.json"},
        {"a screenshot without a window", [] { return "--screenshot shot.png"; },
         exit_codes::kNoBackend, "window"},
        {"a report that cannot be written",
         [this] { return "--report " + Quoted(scratch.Path().string()); },
         exit_codes::kReportNotWritten, "report"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the copy left by an earlier row before c.arguments() makes a new one. Removing a
        // folder that does not exist is no error, so rows without content pass through here too.
        fs::remove_all(scratch.Path() / "content");
        const pulley::testing::ProgramRun run = Run(c.arguments());
        EXPECT_EQ(run.code, c.code) << run.err;
        EXPECT_THAT(run.err, ::testing::StartsWith("skyqueue: "));
        // The first line break must be the last character, which means exactly one line. An empty
        // text would satisfy this comparison, since both sides wrap to the same value, but the
        // prefix check above catches it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
        EXPECT_THAT(run.err, ::testing::HasSubstr(c.says));
    }
}

// Help that was asked for goes to standard output with the code of a finished run, and the error
// stream stays empty.
TEST_F(ExitCodes, HelpIsNoError) {
    const pulley::testing::ProgramRun run = Run("--help");
    EXPECT_EQ(run.code, exit_codes::kDone);
    EXPECT_THAT(run.out, ::testing::HasSubstr("--fixed-dt"));
    EXPECT_EQ(run.err, "");
}

// The base arguments alone must succeed; otherwise a failing row in the table above could owe its
// code to them and not to its own bad input. The comma after 3 keeps a count such as 30 from
// matching.
TEST_F(ExitCodes, ARunThatEndsAsAskedExitsWithZero) {
    const pulley::testing::ProgramRun run = Run("");
    EXPECT_EQ(run.code, exit_codes::kDone) << run.err;
    EXPECT_THAT(run.out, ::testing::HasSubstr("frames 3,"));
}

} // namespace
} // namespace skyqueue
