#include "driver/module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cctype>
#include <climits>
#include <cstdlib>

#include "platform/profile.h"

namespace ornix::driver {
namespace {

constexpr const char* ModuleFile = "ornix.so";
constexpr const char* InstalledModuleDir = "/lib/ornix/";
constexpr const char* PrototypeReturnType = "void ";

std::string ProgramDirectory() {
  char path[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return ".";
  path[n] = '\0';
  std::string dir(path);
  size_t slash = dir.rfind('/');
  return slash == std::string::npos ? "." : dir.substr(0, slash);
}

// The places the module may be, in the order looked at: beside the program
// (a build tree), then the installed tree's lib/ornix/ beside the program's
// bin/. /proc/self/exe has every link resolved, so a moved prefix or a
// linked program still finds its own module.
std::vector<std::string> ModuleCandidates() {
  std::string dir = ProgramDirectory();
  size_t slash = dir.rfind('/');
  std::string parent = slash == std::string::npos ? dir + "/.." : dir.substr(0, slash);
  return {dir + "/" + ModuleFile, parent + InstalledModuleDir + ModuleFile};
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

std::string NameOf(const std::string& prototype) {
  std::string_view name = prototype;
  if (name.substr(0, 5) == PrototypeReturnType) name.remove_prefix(5);
  return std::string(name);
}

}  // namespace

bool SameCommandName(std::string_view a, std::string_view b) {
  return platform::EqualNoCase(a, b);
}

std::unique_ptr<Module> Module::Load(editor::Editor& registrar, std::string* error) {
  std::string path;
  if (const char* override = std::getenv("ORNIX_MODULE"); override != nullptr && *override) {
    path = override;
  } else {
    std::vector<std::string> candidates = ModuleCandidates();
    for (const std::string& candidate : candidates)
      if (access(candidate.c_str(), F_OK) == 0) {
        path = candidate;
        break;
      }
    if (path.empty()) {
      *error = "cannot load module: looked for '" + candidates[0] + "' and '" + candidates[1] +
               "' (set ORNIX_MODULE to its path)";
      return nullptr;
    }
  }
  // Loading runs the module's start-up (which reads and writes its profile).
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* why = dlerror();
    *error = "cannot load module '" + path + "': " + (why ? why : "unknown error");
    return nullptr;
  }
  auto init = reinterpret_cast<int16_t (*)()>(dlsym(handle, "_INIT"));
  if (init == nullptr) {
    *error = "cannot load module '" + path + "': it exports no _INIT";
    dlclose(handle);
    return nullptr;
  }
  std::unique_ptr<Module> module(new Module());
  module->handle_ = handle;
  std::string name = path.substr(path.rfind('/') + 1);
  if (size_t dot = name.find('.'); dot != std::string::npos) name.resize(dot);
  module->profilePath_ = platform::ProfileDirectory() + "/" + name + ".INI";
  editor::Editor* previous = editor::CurrentEditor();
  editor::SetCurrentEditor(&registrar);
  size_t before = registrar.registered.size();
  init();
  module->registered_.assign(registrar.registered.begin() + static_cast<long>(before),
                             registrar.registered.end());
  editor::SetCurrentEditor(previous);
  return module;
}

Module::~Module() {
  // The module stays loaded for the life of the process: its start-up object
  // and the host's view of its entry points must outlive any caller.
}

Module::Entry Module::Find(std::string_view name) const {
  for (const std::string& prototype : registered_) {
    std::string registeredName = NameOf(prototype);
    if (!SameCommandName(registeredName, name)) continue;
    return reinterpret_cast<Entry>(dlsym(handle_, Upper(registeredName).c_str()));
  }
  return nullptr;
}

Module::LinesEntry Module::FindReindentLines() const {
  return reinterpret_cast<LinesEntry>(dlsym(handle_, "OrnixReindentLines"));
}

Module::SettingsEntry Module::FindSetSettings() const {
  return reinterpret_cast<SettingsEntry>(dlsym(handle_, "OrnixSetSettings"));
}

std::vector<std::string> Module::CommandNames() const {
  std::vector<std::string> names;
  for (const std::string& prototype : registered_) names.push_back(NameOf(prototype));
  return names;
}

std::string Module::ProfileWriteError() const {
  auto query = reinterpret_cast<const char* (*)()>(dlsym(handle_, "OrnixProfileWriteError"));
  if (query == nullptr) return {};
  const char* message = query();
  return message ? message : "";
}

}  // namespace ornix::driver
