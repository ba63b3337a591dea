// What runs when a host loads ornix.so: the one application object is
// constructed, then the load entry derives the profile name from the
// module's own file and runs the start-up, all before the host calls _INIT.
#include <dlfcn.h>

#include <string>

#include "host/commands/indenter_app.h"

namespace ornix {
namespace {

IndenterApp theApp;

std::string ModuleFileName() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&ModuleFileName), &info) != 0 && info.dli_fname != nullptr)
    return info.dli_fname;
  return "ornix.so";
}

// Constructed after theApp (same file, later definition).
struct LibraryEntry {
  LibraryEntry() { theApp.RunLibraryEntry(ModuleFileName()); }
} libraryEntry;

}  // namespace
}  // namespace ornix
