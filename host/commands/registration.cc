/*
 * Offers the host the command prototypes one by one, in list order.
 */
#include "host/commands/registration.h"

#include "buffer/primitives.h"
#include "host/commands/commands.h"
#include "host/host_editor.h"

namespace ornix {

// Change RegisteredCount with the list: an extra entry fails to compile, a missing one leaves a
// null pointer to register.
const char* const RegistrationList[RegisteredCount] = {
    "void ORX_DoCIndent", "void ORX_DoCNewline",     "void ORX_COpen",
    "void ORX_CClose",    "void ORX_ForwardCexp",    "void ORX_BackwardCexp",
    "void ORX_KillCexp",  "void ORX_StartOfDefun",   "void ORX_EndOfDefun",
    "void ORX_UpLevel",   "void ORX_IndentFunction", "void ORX_Configure",
};

}  // namespace ornix

int16_t OrnixInit() noexcept {
  ornix::FillIndentRun();
  int16_t result = 0;
  // A refused registration does not stop the later ones.
  for (const char* prototype : ornix::RegistrationList)
    result = ornix::HostRegisterFunction(prototype);
  // The host's answer to the last prototype alone.
  return result;
}
