// The skyqueue program's exit codes; README.md lists them with what each means.
#pragma once

namespace skyqueue::exit_codes {

inline constexpr int kDone = 0;
/// Something the program did not expect (a bug); one line names it.
inline constexpr int kInternalError = 1;
/// A bad command line (help exits kDone), settings file or setting, or data folder.
inline constexpr int kBadInput = 2;
/// Content that does not load: a template, scene or material file, or the first scene missing.
inline constexpr int kBadContent = 3;
/// The servers or the frontend could not start (a screenshot needs a window and none opened).
inline constexpr int kNoBackend = 4;
inline constexpr int kScreenshotNotWritten = 5;
/// The flow's start-up failed on the first frame (its error is in the log).
inline constexpr int kGameDidNotStart = 6;
/// A --levels run found a level that did not end within its time limit.
inline constexpr int kLevelDidNotEnd = 7;
inline constexpr int kReportNotWritten = 8;
/// The --at-moment moment did not come.
inline constexpr int kMomentDidNotCome = 9;

} // namespace skyqueue::exit_codes
