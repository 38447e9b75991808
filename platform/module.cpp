#include "platform/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>

#include "base/moduleentry.h"
#include "base/tr.h"

#if defined(__SANITIZE_ADDRESS__)
// Graphviz, opened through the map module, measures text through Pango, whose fontconfig
// patterns outlive the process's end; and the dot layout of Graphviz 2.42 drops some splines of
// a dense map (every slot a jump) that its own gvFreeLayout misses. Neither is ours to free. The
// library has no frame pointers, so its stacks end at its allocator: that is what is named.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:gmalloc\n";
}
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }
#endif

namespace vemo {

namespace {

struct Opened {
  const void* interface = nullptr;
  std::string error;
};

std::mutex gMutex;
std::map<std::string, Opened>& Modules() {
  static std::map<std::string, Opened> modules;
  return modules;
}

std::string ExecutableFolder() {
  char* path = realpath("/proc/self/exe", nullptr);
  if (path == nullptr) return {};
  std::string folder(path);
  std::free(path);
  return folder.substr(0, folder.rfind('/'));
}

Opened Open(const std::string& name, int version) {
  const std::string folder = ModuleFolder();
  if (folder.empty()) return {nullptr, "the program's own folder is unknown"};
  const std::string file = folder + "/" + name + ".so";
  // Local: two modules may each bring a library with symbols of the same name.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    return {nullptr, why != nullptr ? why : file + ": cannot be opened"};
  }
  // Never closed: the libraries behind a module keep threads and state for the run.
  auto entry = reinterpret_cast<VemoModuleEntry>(dlsym(handle, VEMO_MODULE_ENTRY_NAME));
  if (entry == nullptr) return {nullptr, file + ": not a module of this program"};
  const void* interface = entry(version);
  if (interface == nullptr) return {nullptr, file + ": a module of another version"};
  return {interface, {}};
}

bool InBuildTree(const std::string& exe) {
  const std::string build = VEMO_BUILD_DIR;
  return exe == build || exe.starts_with(build + "/");
}

}  // namespace

std::string ModuleFolder() {
  const std::string exe = ExecutableFolder();
  if (exe.empty()) return {};
  // The build tree keeps its modules in one folder for every program built there; anywhere
  // else the program is installed, and the modules lie in the library folder beside it.
  if (InBuildTree(exe)) return VEMO_BUILD_MODULE_DIR;
  return exe + "/" VEMO_MODULE_DIR_FROM_BIN;
}

std::string ManualFile() {
  const std::string exe = ExecutableFolder();
  if (exe.empty()) return {};
  // The manual in the language of the windows.
  const char* name = CurrentLanguage() == Language::Japanese ? "/manual.ja.html" : "/manual.html";
  if (InBuildTree(exe)) return VEMO_BUILD_DIR "/docs" + std::string(name);
  return exe + "/" VEMO_DOC_DIR_FROM_BIN + name;
}

const void* OpenModule(const std::string& name, int version, std::string* error) {
  std::lock_guard lock(gMutex);
  auto [it, added] = Modules().try_emplace(name);
  if (added) it->second = Open(name, version);
  if (it->second.interface == nullptr && error != nullptr) *error = it->second.error;
  return it->second.interface;
}

bool ModuleOpened(const std::string& name) {
  std::lock_guard lock(gMutex);
  auto it = Modules().find(name);
  return it != Modules().end() && it->second.interface != nullptr;
}

}  // namespace vemo
