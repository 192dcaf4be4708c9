#include "template/ui/star_mark_layout.h"

#include <algorithm>
#include <cstddef>

namespace Talvo::PrototypeTemplate {

std::vector<float> SpreadApart(const std::vector<float>& marks, float minGap, float lo, float hi) {
    // Runs of marks laid out minGap apart around the mean of their marks; a run that reaches
    // into the one before it joins it.
    struct Run {
        float sum = 0.0f;
        std::size_t count = 0;
        float Start(float gap) const {
            return sum / static_cast<float>(count) - gap * static_cast<float>(count - 1) * 0.5f;
        }
    };
    std::vector<Run> runs;
    for (const float mark : marks) {
        runs.push_back({mark, 1});
        while (runs.size() >= 2) {
            const Run& before = runs[runs.size() - 2];
            const Run& last = runs.back();
            const float beforeEnd =
                before.Start(minGap) + minGap * static_cast<float>(before.count - 1);
            if (last.Start(minGap) >= beforeEnd + minGap) {
                break;
            }
            Run merged{before.sum + last.sum, before.count + last.count};
            runs.pop_back();
            runs.back() = merged;
        }
    }
    std::vector<float> centres;
    centres.reserve(marks.size());
    for (const Run& run : runs) {
        for (std::size_t i = 0; i < run.count; ++i) {
            centres.push_back(run.Start(minGap) + minGap * static_cast<float>(i));
        }
    }
    // Into the range: pushed right off the low end, then left off the high end.
    for (std::size_t i = 0; i < centres.size(); ++i) {
        const float floor = i == 0 ? lo : centres[i - 1] + minGap;
        centres[i] = std::max(centres[i], floor);
    }
    for (std::size_t i = centres.size(); i-- > 0;) {
        const float ceiling = i + 1 == centres.size() ? hi : centres[i + 1] - minGap;
        centres[i] = std::min(centres[i], ceiling);
    }
    return centres;
}

} // namespace Talvo::PrototypeTemplate
