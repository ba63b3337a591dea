#include "host/commands/registration.h"

#include "buffer/primitives.h"
#include "host/commands/commands.h"
#include "host/host_editor.h"

namespace ornix {

// Ordinals 1 and 9 belong to the platform's run time; 14 serves the kill
// command, which has a registered prototype and now an entry point too.
const ExportEntry ExportTable[ExportCount] = {
    {2, "_INIT", nullptr},
    {3, "ORX_DOCINDENT", "void ORX_DoCIndent"},
    {4, "ORX_DOCNEWLINE", "void ORX_DoCNewline"},
    {5, "ORX_COPEN", "void ORX_COpen"},
    {6, "ORX_CCLOSE", "void ORX_CClose"},
    {7, "ORX_FORWARDCEXP", "void ORX_ForwardCexp"},
    {8, "ORX_BACKWARDCEXP", "void ORX_BackwardCexp"},
    {10, "ORX_STARTOFDEFUN", "void ORX_StartOfDefun"},
    {11, "ORX_ENDOFDEFUN", "void ORX_EndOfDefun"},
    {12, "ORX_UPLEVEL", "void ORX_UpLevel"},
    {13, "ORX_INDENTFUNCTION", "void ORX_IndentFunction"},
    {14, "ORX_KILLCEXP", "void ORX_KillCexp"},
    {15, "ORX_CONFIGURE", "void ORX_Configure"},
};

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
  return result;
}
