// The projects the author opened or saved last, newest first, for the file menu. They are kept in
// the editor's settings ($XDG_CONFIG_HOME/vemo/vemo.conf, in QSettings' INI form), so that the next
// run has them too. That file is read as any untrusted one: a regular file of at most 1 MiB, never
// waited on; one that is refused lists nothing and is never written over.
#pragma once

#include <string>
#include <vector>

namespace vemo {

inline constexpr int MAX_RECENT_PROJECTS = 8;

// Full paths in the model's CP932 form, each once, at most MAX_RECENT_PROJECTS.
std::vector<std::string> RecentProjects();
// Puts path first; an entry already there moves up instead of being listed twice. The files are
// written on a worker, in the order asked: RecentProjects sees every change asked before it.
void RememberProject(const std::string& path);
void ForgetProject(const std::string& path);
// The folder the materials window showed last, as native bytes; empty when none is kept. Kept in
// the same file, under the same rules, written by the same worker.
std::string LastMaterialsFolder();
void RememberMaterialsFolder(const std::string& folder);
// Until every change asked for is written (tests; the editor does not wait at its end).
void WaitForRecentWrites();

}  // namespace vemo
