// The headless backend's open and save panels: each panel says what it would show ("panel:"
// and its title, "types:" and the file types when it is restricted, "name:" and a suggested
// name) and takes the next queued answer; with none queued it says so and is cancelled, so a
// test never waits on a panel.
#include <deque>

#include "engine/base/reset.h"
#include "winsys/headless/headless.h"
#include "winsys/shellui.h"

namespace dorir::winsys {

static std::deque<PanelAnswer> answers;

static void release() { answers.clear(); }
static const resetter reset_here({}, release);

void headless_queue_panel(const PanelAnswer& answer) { answers.push_back(answer); }

static PanelAnswer run(const PanelSpec& spec) {
    HeadlessApp* a = headless_app();
    auto say = [a](const std::string& line) {
        if (a && a->print) a->print(line);
    };
    say("panel: " + spec.title);
    std::string types;
    for (const auto& f : spec.filters) types += " " + f.second;
    for (const std::string& t : spec.types) types += " " + t;
    if (!types.empty()) say("types:" + types);
    if (!spec.name.empty()) say("name: " + spec.name);
    if (answers.empty()) {
        say("panel: no answer queued");
        return {};
    }
    PanelAnswer ans = answers.front();
    answers.pop_front();
    if (ans.ok && (ans.selected < 0 || ans.selected >= static_cast<int>(spec.filters.size()))) ans.selected = spec.selected;
    return ans;
}

void install_hlpanels() { shellui().run_panel = run; }

}  // namespace dorir::winsys
