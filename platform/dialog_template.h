// Dialog templates as data: the dialog's frame and its controls with their
// ids, texts, positions and sizes in dialog units and style words, the way a
// module's resources hold them. A module registers its templates by id; a
// dialog finds its template when it runs.
#pragma once

#include <cstdint>

namespace ornix::platform {

// Window and control style bits, as template style words hold them.
constexpr uint32_t StylePopup = 0x80000000;
constexpr uint32_t StyleChild = 0x40000000;
constexpr uint32_t StyleVisible = 0x10000000;
constexpr uint32_t StyleDisabled = 0x08000000;
constexpr uint32_t StyleCaption = 0x00C00000;
constexpr uint32_t StyleBorder = 0x00800000;
constexpr uint32_t StyleGroup = 0x00020000;
constexpr uint32_t StyleTabStop = 0x00010000;
constexpr uint32_t StyleSystemMenu = 0x00080000;
constexpr uint32_t StyleModalFrame = 0x00000080;  // dialog style
constexpr uint32_t StyleSetFont = 0x00000040;     // dialog style
constexpr uint32_t StyleEditAutoScroll = 0x00000080;
constexpr uint32_t StyleButtonDefault = 0x00000001;
constexpr uint32_t StyleButtonAutoCheckBox = 0x00000003;
constexpr uint32_t StyleStaticLeft = 0x00000000;

// Template ids are unsigned 16-bit; "no id" (-1) is stored as 65535.
constexpr uint16_t NoControlId = 65535;

enum class ControlKind : uint8_t {
  Edit,
  PushButton,
  DefaultPushButton,
  AutoCheckBox,
  Static,
};

struct ControlTemplate {
  uint16_t id;
  ControlKind kind;
  const char* text;
  int16_t x, y;  // dialog units
  int16_t width, height;
  uint32_t style;
};

struct DialogTemplate {
  uint32_t style;
  int16_t x, y;  // dialog units
  int16_t width, height;
  const char* fontName;
  int16_t fontPoints;
  const char* caption;
  const ControlTemplate* controls;  // in template order
  int controlCount;
};

// Makes a template findable by id for the life of the program; a later
// registration of the same id replaces the earlier one.
void RegisterDialogTemplate(uint16_t id, const DialogTemplate* dialogTemplate);
// nullptr when no template of that id is registered.
const DialogTemplate* FindDialogTemplate(uint16_t id);

// Registers a template when constructed: a module's resource table.
struct DialogResource {
  DialogResource(uint16_t id, const DialogTemplate* dialogTemplate) {
    RegisterDialogTemplate(id, dialogTemplate);
  }
};

}  // namespace ornix::platform
