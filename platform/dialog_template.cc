#include "platform/dialog_template.h"

#include <map>

namespace ornix::platform {
namespace {

// A function-local table, so that resources registered during static
// construction of other files find it built.
std::map<uint16_t, const DialogTemplate*>& Templates() {
  static std::map<uint16_t, const DialogTemplate*> templates;
  return templates;
}

}  // namespace

void RegisterDialogTemplate(uint16_t id, const DialogTemplate* dialogTemplate) {
  Templates()[id] = dialogTemplate;
}

const DialogTemplate* FindDialogTemplate(uint16_t id) {
  auto found = Templates().find(id);
  return found == Templates().end() ? nullptr : found->second;
}

}  // namespace ornix::platform
